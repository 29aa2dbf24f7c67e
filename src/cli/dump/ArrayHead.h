// What stands before an array's elements, read as the languages that write
// byte arrays read it: C and C++ (`static const uint8_t a[4] = {`), Go
// (`x := []byte{`), Rust (`let x: [u8; 2] = [`), Python (`x = bytes([`) and
// JavaScript (`new Uint8Array([`). It tells where the elements open, how many
// the array holds, and whether its elements are bytes at all.
#pragma once

#include "Fault.h"
#include "TextPosition.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace cli::dump {

// Source text with the place of each character, comments taken out.
struct PlacedText {
    std::string text;
    std::vector<TextPosition> places;
    // Where the text read so far ends.
    TextPosition end;

    void add(char c, const TextPosition &where) {
        text += c;
        places.push_back(where);
    }
    void clear() {
        text.clear();
        places.clear();
    }
};

struct ArrayHead {
    // The index in the text of the '{' or '[' that opens the elements.
    std::size_t opener;
    // The element count the declaration gives, and whether the elements must be
    // exactly that many (Rust) or may be fewer, the rest zero (C, Go).
    std::optional<std::uint64_t> size;
    bool sizeExact = false;
    // Calls such as bytes( or Uint8Array( that the elements stand in.
    unsigned openCalls = 0;
};

struct HeadNotYetKnown {};

// A word (with '::' and '.' inside, as in std::uint8_t and Buffer.from), a
// number, or one character of punctuation; blanks part them.
struct SourceToken {
    enum Kind { word, number, punctuation } kind;
    std::string_view text;
    // Its index in the text.
    std::size_t at;
};
[[nodiscard]] std::vector<SourceToken> sourceTokens(std::string_view text);

// Reads the head from the start of `head`; until the text shows where the
// elements open, HeadNotYetKnown, unless the text has ended.
[[nodiscard]] std::variant<ArrayHead, HeadNotYetKnown, Fault> readArrayHead(const PlacedText &head,
                                                                            bool textEnded);

} // namespace cli::dump
