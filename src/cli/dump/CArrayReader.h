// C and C++ source: a list of numbers such as "0x41, 0X42," or a whole array,
// its declaration, braces and what follows them around the elements, with
// comments anywhere. Elements are hex, octal or decimal as C reads them, each at
// most 0xFF, and may carry a cast, as our output for signed types does. A
// NAME_len after the array (xxd -i's, our own --length) must equal the count of
// elements, but for the one 0x00 that stands in for an empty input, which NAME_len
// 0 marks as such.
#pragma once

#include "ShapeReader.h"
#include "TextPosition.h"

#include <cstdint>
#include <string>

namespace cli::dump {

class CArrayReader final : public ShapeReader {
public:
    std::optional<Fault> read(std::string_view text, ByteSink &sink) override;
    std::optional<Fault> finish(ByteSink &sink) override;

private:
    enum class Part { start, declaration, list, array, after };
    enum class Comment { none, slash, block, blockStar, line };

    std::optional<Fault> readCharacter(char c);
    std::optional<Fault> endWord();
    std::optional<Fault> element(const std::string &word);
    std::optional<Fault> punctuation(char c);
    void afterArray(const std::string &word, char c);
    Fault fault(const TextPosition &where, std::string found) const;

    Part part_ = Part::start;
    Comment comment_ = Comment::none;
    TextPosition here_;
    TextPosition wordStart_;
    TextPosition slash_;
    std::string word_;
    bool expectingElement_ = true;
    bool inCast_ = false;
    bool lineHasText_ = false;
    std::string bytes_;
    std::uint64_t count_ = 0;
    // The array's first element waits until a second comes or NAME_len is read.
    std::optional<char> firstHeld_;
    enum class LengthStep { none, name, equals } lengthStep_ = LengthStep::none;
    std::optional<std::uint64_t> declaredLength_;
    TextPosition lengthAt_;
};

} // namespace cli::dump
