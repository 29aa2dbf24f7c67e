#include "ArrayWriter.h"

#include <cstring>
#include <stdexcept>

namespace cli {

ArrayWriter::Piece ArrayWriter::piece(const std::string &text) {
    // A type name long enough to overflow a piece is refused here, not truncated.
    if (text.size() > kPieceRoom)
        throw std::length_error("the element '" + text + "' is too long");
    Piece result{};
    std::memcpy(result.text, text.data(), text.size());
    result.size = static_cast<std::uint8_t>(text.size());
    return result;
}

ArrayWriter::ArrayWriter(const Declaration &declaration)
    : declaration_(declaration)
    , perLine_(declaration.bytesPerLine > 0 ? std::uint64_t(declaration.bytesPerLine) : 0) {
    for (unsigned byte = 0; byte < 256; ++byte) {
        inLine_[byte] = piece(declaration.separator + declaration.elements[byte]);
        afterBreak_[byte] = piece(declaration.lineBreak + declaration.elements[byte]);
    }
}

void ArrayWriter::write(std::string_view bytes, std::string &out) {
    if (bytes.empty())
        return;
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = in + bytes.size();
    if (count_ == 0) {
        out += declaration_.opening;
        out += declaration_.elements[*in++];
    }
    count_ += bytes.size();
    const std::size_t start = out.size();
    // Every piece is copied whole and the end moved by its size: room for the
    // last one's full copy.
    out.resize(start + std::size_t(end - in) * kPieceRoom + kPieceRoom);
    char *o = out.data() + start;
    for (; in != end; ++in) {
        const bool breaks = ++separatorsInLine_ == perLine_;
        if (breaks)
            separatorsInLine_ = 0;
        const Piece &next = breaks ? afterBreak_[*in] : inLine_[*in];
        std::memcpy(o, next.text, kPieceRoom);
        o += next.size;
    }
    out.resize(std::size_t(o - out.data()));
}

void ArrayWriter::finish(std::string &out) {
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
