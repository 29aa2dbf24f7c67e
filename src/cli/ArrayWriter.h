// Bytes to the elements of an array, a chunk at a time, laid out as a
// Declaration says: the text between two elements and the next element are one
// precomputed piece, so that a byte costs a table look-up and one fixed-size copy.
// Where every piece within a line is as long and fits eight bytes (no casts), the
// run up to the next line break is written one eight-byte store per byte; where
// the elements are also the plain 0xAB of one case, the formatter's vectorised
// steps write them.
#pragma once

#include "Declaration.h"
#include "VectorEncoder.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace cli {

class ArrayWriter {
public:
    // The plain path is for the tests, which hold the vectorised one against it.
    explicit ArrayWriter(const Declaration &declaration,
                         formatting::EncoderPath path = formatting::EncoderPath::Vectorised);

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
    // Writes the pieces of [in, end) from `o` on; returns the end of the text.
    char *writePieces(const unsigned char *in, const unsigned char *end, char *o);
    char *writeShortPieces(const unsigned char *in, const unsigned char *end, char *o);
    char *writeVectorisedPieces(const unsigned char *in, const unsigned char *end, char *o);

    const Declaration &declaration_;
    std::array<Piece, 256> inLine_;
    std::array<Piece, 256> afterBreak_;
    // The in-line pieces as eight-byte words, when they all fit and are as long.
    std::array<std::uint64_t, 256> shortInLine_{};
    std::size_t shortSize_ = 0;
    // Whether the vectorised steps write the pieces: then in the case of their digits,
    // with the line break as they take it.
    bool vectorised_ = false;
    bool upperCase_ = false;
    formatting::LineBreak lineBreak_{};
    formatting::vectorised::LineLayoutCache layouts_;
    // 0 when no line ever breaks.
    std::uint64_t perLine_;
    std::uint64_t separatorsInLine_ = 0;
    std::uint64_t count_ = 0;
};

} // namespace cli
