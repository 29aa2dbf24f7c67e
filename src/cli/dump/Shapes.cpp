/*
 * Holds the table of every dump shape: its --from name, its description, a factory for a fresh
 * reader, and a test of whether a text's first non-blank line looks meant as that shape. shapes()
 * hands out the table in its listed order, and shapeNamed() finds an entry by name or gives null.
 * The first-line tests are loose and can overlap: "00000010  41 42  |AB|" passes both the hexdump
 * and the packet test.
 */
#include "Shapes.h"

#include "BareHexReader.h"
#include "CArrayReader.h"
#include "EscapeReader.h"
#include "HexDigits.h"
#include "LineDumps.h"
#include "PacketReader.h"

#include <algorithm>
#include <array>

namespace cli::dump {

namespace {

// Gives each table row a plain function pointer for Shape::make.
template <class Reader> std::unique_ptr<ShapeReader> make() {
    return std::make_unique<Reader>();
}

bool startsWithOffsetThen(std::string_view line, std::size_t fewestDigits, std::string_view then) {
    const std::size_t digits = hexRun(line);
    // At most 16 digits, as many as a 64-bit offset needs.
    return digits >= fewestDigits && digits <= 16 && line.substr(digits).starts_with(then);
}

bool looksLikeXxd(std::string_view line) {
    return startsWithOffsetThen(line, 1, ": ");
}
bool looksLikeHexdump(std::string_view line) {
    return startsWithOffsetThen(line, 8, "  ") && line.ends_with('|');
}
bool looksLikeOd(std::string_view line) {
    // The second case is od's closing line, which holds nothing but the offset.
    return startsWithOffsetThen(line, 6, " ") || (hexRun(line) >= 6 && hexRun(line) == line.size());
}
// A line of the packet's dump, or tcpdump's summary, which starts with the time.
bool looksLikePacket(std::string_view line) {
    const std::size_t indent = line.find_first_not_of(" \t");
    const auto digitsAt = [&](std::size_t at) {
        return line.size() > at + 1 && line[at] >= '0' && line[at] <= '9' && line[at + 1] >= '0' &&
               line[at + 1] <= '9';
    };
    // indent is npos for an empty or blank line, and is checked before substr() gets it; the last
    // case is the hh:mm: start of tcpdump's time.
    return (indent > 0 && indent != std::string_view::npos && line.substr(indent, 2) == "0x") ||
           startsWithOffsetThen(line, 4, "  ") ||
           (digitsAt(0) && line.substr(2, 1) == ":" && digitsAt(3) && line.substr(5, 1) == ":");
}
bool looksLikePairs(std::string_view line) {
    // A text of pairs may also use ':' or '-' between them, so those pass here.
    return line.find_first_not_of("0123456789abcdefABCDEF:- \t\v\f") == std::string_view::npos;
}
bool looksLikeArray(std::string_view line) {
    return line.find_first_of("{[,") != std::string_view::npos ||
           line.find("0x") != std::string_view::npos || line.find("0X") != std::string_view::npos;
}
bool looksLikeEscapes(std::string_view line) {
    return line.find("\\x") != std::string_view::npos;
}

constexpr std::array kShapes{
    Shape{"xxd", XxdReader::kDescription, make<XxdReader>, looksLikeXxd},
    Shape{"hexdump", HexdumpReader::kDescription, make<HexdumpReader>, looksLikeHexdump},
    Shape{"od", OdReader::kDescription, make<OdReader>, looksLikeOd},
    Shape{"packet", PacketReader::kDescription, make<PacketReader>, looksLikePacket},
    Shape{"pairs", BareHexReader::kDescription, make<BareHexReader>, looksLikePairs},
    Shape{"array", CArrayReader::kDescription, make<CArrayReader>, looksLikeArray},
    Shape{"escapes", EscapeReader::kDescription, make<EscapeReader>, looksLikeEscapes},
};

} // namespace

std::span<const Shape> shapes() {
    return kShapes;
}

const Shape *shapeNamed(std::string_view name) {
    const auto found = std::find_if(kShapes.begin(), kShapes.end(),
                                    [&](const Shape &shape) { return shape.name == name; });
    // No match gives null rather than a fallback shape.
    return found == kShapes.end() ? nullptr : &*found;
}

} // namespace cli::dump
