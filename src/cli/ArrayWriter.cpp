/*
 * Turns bytes into array text by table look-up: the constructor builds, for each byte value, one
 * piece of separator plus element and one of line break plus element, and chooses among three
 * writers. write() puts down the opening and a bare first element on the first non-empty chunk,
 * then sizes the output once and lets writePieces fill it. separatorsInLine_ carries the place
 * within the line from call to call, so chunk boundaries never move a line break.
 */
#include "ArrayWriter.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace cli {

ArrayWriter::Piece ArrayWriter::piece(const std::string &text) {
    // A type name long enough to overflow a piece is refused here, not truncated.
    if (text.size() > kPieceRoom)
        throw std::length_error("the element '" + text + "' is too long");
    // Zero-filled, so the eight-byte words and whole-piece copies carry zeros, not stray bytes,
    // past the text.
    Piece result{};
    std::memcpy(result.text, text.data(), text.size());
    result.size = static_cast<std::uint8_t>(text.size());
    return result;
}

ArrayWriter::ArrayWriter(const Declaration &declaration, formatting::EncoderPath path)
    : declaration_(declaration)
    , perLine_(declaration.bytesPerLine > 0 ? std::uint64_t(declaration.bytesPerLine) : 0) {
    // Example: separator ", " and element "0x1f" make the in-line piece ", 0x1f", six characters.
    for (unsigned byte = 0; byte < 256; ++byte) {
        inLine_[byte] = piece(declaration.separator + declaration.elements[byte]);
        afterBreak_[byte] = piece(declaration.lineBreak + declaration.elements[byte]);
    }
    // Every in-line piece must be as long as byte 0's and at most eight characters: ", 0x1f"
    // qualifies, but ", (char)0x80" is twelve long against six for ", 0x00", so casts keep the
    // generic path.
    const std::size_t size = inLine_[0].size;
    const bool allShort = std::all_of(inLine_.begin(), inLine_.end(), [&](const Piece &p) {
        return p.size == size && size <= sizeof(std::uint64_t);
    });
    if (allShort) {
        shortSize_ = size;
        for (unsigned byte = 0; byte < 256; ++byte)
            std::memcpy(&shortInLine_[byte], inLine_[byte].text, sizeof(std::uint64_t));
    }

    const std::string &lineBreak = declaration.lineBreak;
    // The digits' case is read from byte 0xAB's element, and the loop then requires every element
    // to be exactly 0x and two digits of that case.
    upperCase_ = declaration.elements[0xAB] == "0xAB";
    const char *const digits = upperCase_ ? "0123456789ABCDEF" : "0123456789abcdef";
    bool plainElements = true;
    for (unsigned byte = 0; byte < 256; ++byte)
        plainElements =
            plainElements && declaration.elements[byte] ==
                                 std::string{'0', 'x', digits[byte >> 4], digits[byte & 15]};
    vectorised_ = path == formatting::EncoderPath::Vectorised && plainElements &&
                  declaration.separator == ", " && lineBreak.size() <= sizeof lineBreak_.text;
    if (vectorised_) {
        std::memcpy(lineBreak_.text, lineBreak.data(), lineBreak.size());
        lineBreak_.size = static_cast<std::uint8_t>(lineBreak.size());
    }
}

// Counts the separator before the first element as the other paths do, hands the whole range to
// writeByteElements with the count narrowed to 32 bits, and stores back the count it leaves.
char *ArrayWriter::writeVectorisedPieces(const unsigned char *in, const unsigned char *end,
                                         char *o) {
    // The separator before the first byte's element; the steps write the others.
    const bool breaks = ++separatorsInLine_ == perLine_;
    if (breaks)
        separatorsInLine_ = 0;
    const std::string &separator = breaks ? declaration_.lineBreak : declaration_.separator;
    o = std::copy(separator.begin(), separator.end(), o);
    auto separatorsInLine = static_cast<std::uint32_t>(separatorsInLine_);
    o = formatting::vectorised::writeByteElements(in, std::size_t(end - in), upperCase_, lineBreak_,
                                                  static_cast<std::uint32_t>(perLine_),
                                                  separatorsInLine, layouts_, o);
    separatorsInLine_ = separatorsInLine;
    return o;
}

char *ArrayWriter::writeShortPieces(const unsigned char *in, const unsigned char *end, char *o) {
    while (in != end) {
        // The pieces before the next line break, then the one that breaks.
        const std::uint64_t left = std::uint64_t(end - in);
        // The break comes when the count reaches perLine_, so with perLine_ 12 and no separators
        // yet the run is 11 in-line pieces and the twelfth byte starts a new line; each 8-byte
        // store spills into the next piece's place and is overwritten by it.
        const std::uint64_t run =
            perLine_ == 0 ? left : std::min(left, perLine_ - separatorsInLine_ - 1);
        for (const unsigned char *const runEnd = in + run; in != runEnd; ++in) {
            std::memcpy(o, &shortInLine_[*in], sizeof(std::uint64_t));
            o += shortSize_;
        }
        separatorsInLine_ += run;
        if (in == end)
            break;
        separatorsInLine_ = 0;
        std::memcpy(o, afterBreak_[*in].text, kPieceRoom);
        o += afterBreak_[*in].size;
        ++in;
    }
    return o;
}

char *ArrayWriter::writePieces(const unsigned char *in, const unsigned char *end, char *o) {
    // Needed because the vectorised path writes a separator before it looks at its input.
    if (in == end)
        return o;
    if (vectorised_)
        return writeVectorisedPieces(in, end, o);
    if (shortSize_ != 0)
        return writeShortPieces(in, end, o);
    for (; in != end; ++in) {
        // perLine_ 0 is never reached by an increment, so no line breaks.
        const bool breaks = ++separatorsInLine_ == perLine_;
        if (breaks)
            separatorsInLine_ = 0;
        const Piece &next = breaks ? afterBreak_[*in] : inLine_[*in];
        std::memcpy(o, next.text, kPieceRoom);
        o += next.size;
    }
    return o;
}

void ArrayWriter::write(std::string_view bytes, std::string &out) {
    // Returning here keeps an empty chunk from writing the opening and from reading *in.
    if (bytes.empty())
        return;
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = in + bytes.size();
    // The first element has no separator before it; count_ includes it.
    if (count_ == 0) {
        out += declaration_.opening;
        out += declaration_.elements[*in++];
    }
    count_ += bytes.size();
    const std::size_t start = out.size();
    // Every piece is copied whole and the end moved by its size: room for the
    // last one's full copy, or for the vectors the steps store past their end. The
    // room is not cleared first, which would cost more than the writing.
    out.resize_and_overwrite(start + std::size_t(end - in) * kPieceRoom + kPieceRoom +
                                 formatting::vectorised::kOvershootUnits,
                             [&](char *text, std::size_t) noexcept {
                                 // The end of the last piece becomes the string's size, dropping
                                 // the unused room.
                                 return std::size_t(writePieces(in, end, text + start) - text);
                             });
}

void ArrayWriter::finish(std::string &out) {
    // With no byte written, the opening was never written either, so the whole one-element array
    // goes down here.
    if (count_ == 0) {
        // `xxd -i` writes nothing for empty standard input; a declaration needs an element.
        if (!declaration_.wantsPlaceholder)
            return;
        out += declaration_.opening;
        out += declaration_.elements[0];
        out += declaration_.closing;
        out += declaration_.placeholderLengthLine();
        return;
    }
    out += declaration_.closing;
    out += declaration_.lengthLine(count_);
}

} // namespace cli
