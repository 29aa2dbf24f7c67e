// Bytes to the elements of an array, a chunk at a time, laid out as a
// Declaration says: the text between two elements and the next element are one
// precomputed piece, so that a byte costs a table look-up and one fixed-size copy.
#pragma once

#include "Declaration.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace cli {

class ArrayWriter {
public:
    explicit ArrayWriter(const Declaration &declaration);

    // Appends the elements of `bytes`, after the opening if they are the first.
    void write(std::string_view bytes, std::string &out);
    // Appends the end of the array and its length declaration.
    void finish(std::string &out);

private:
    static constexpr std::size_t kPieceRoom = 40;
    struct Piece {
        char text[kPieceRoom];
        std::uint8_t size;
    };
    static Piece piece(const std::string &text);

    const Declaration &declaration_;
    std::array<Piece, 256> inLine_;
    std::array<Piece, 256> afterBreak_;
    // 0 when no line ever breaks.
    std::uint64_t perLine_;
    std::uint64_t separatorsInLine_ = 0;
    std::uint64_t count_ = 0;
};

} // namespace cli
