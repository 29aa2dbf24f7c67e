#include "CArrayReader.h"

#include "HexDigits.h"

namespace cli::dump {

namespace {

constexpr const char *kShape = "a C array or a list of numbers such as 0x41, 0x42";
// Longer than any number that fits a byte, or any word of a declaration.
constexpr std::size_t kLongestWord = 256;

bool isWordCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The value of a C integer literal, with an optional u or U after it.
std::optional<unsigned> literalValue(std::string word) {
    if (word.ends_with('u') || word.ends_with('U'))
        word.pop_back();
    unsigned base = 10;
    std::size_t at = 0;
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X'))
        base = 16, at = 2;
    else if (word.size() > 1 && word[0] == '0')
        base = 8, at = 1;
    unsigned value = 0;
    for (; at < word.size(); ++at) {
        const int digit = hexValue(word[at]);
        if (digit < 0 || unsigned(digit) >= base)
            return std::nullopt;
        value = value * base + unsigned(digit);
        if (value > 0xFF)
            return 0x100;
    }
    return value;
}

} // namespace

Fault CArrayReader::fault(const TextPosition &where, std::string found) const {
    return {where.line, where.column, kShape, std::move(found)};
}

std::optional<Fault> CArrayReader::element(const std::string &word) {
    if (!expectingElement_)
        return fault(wordStart_, "found '" + word + "' where a ',' belongs");
    const auto value = literalValue(word);
    if (!value)
        return fault(wordStart_, "found '" + word + "', not a number");
    if (*value > 0xFF)
        return fault(wordStart_, "found " + word + ", more than a byte holds");
    const char byte = static_cast<char>(*value);
    if (count_ == 0 && part_ == Part::array) {
        firstHeld_ = byte;
    } else {
        if (firstHeld_)
            bytes_ += *firstHeld_;
        firstHeld_.reset();
        bytes_ += byte;
    }
    ++count_;
    expectingElement_ = false;
    return std::nullopt;
}

// Follows "NAME_len = NUMBER" through the words and punctuation after the array.
void CArrayReader::afterArray(const std::string &word, char c) {
    if (word.ends_with("_len")) {
        lengthStep_ = LengthStep::name;
    } else if (c == '=' && lengthStep_ == LengthStep::name) {
        lengthStep_ = LengthStep::equals;
    } else if (lengthStep_ == LengthStep::equals && !word.empty() && word[0] >= '0' &&
               word[0] <= '9') {
        std::uint64_t value = 0;
        for (const char digit : word)
            value = digit >= '0' && digit <= '9' && value < (1ull << 60)
                        ? value * 10 + unsigned(digit - '0')
                        : value;
        declaredLength_ = value;
        lengthAt_ = wordStart_;
        lengthStep_ = LengthStep::none;
    } else {
        lengthStep_ = LengthStep::none;
    }
}

std::optional<Fault> CArrayReader::endWord() {
    if (word_.empty())
        return std::nullopt;
    const std::string word = std::move(word_);
    word_.clear();
    const bool isNumber = word[0] >= '0' && word[0] <= '9';
    if (part_ == Part::start)
        part_ = isNumber ? Part::list : Part::declaration;
    if (part_ == Part::after)
        afterArray(word, 0);
    if (part_ == Part::declaration || part_ == Part::after)
        return std::nullopt;
    if (inCast_) {
        if (isNumber)
            return fault(wordStart_, "found '" + word + "' in a cast, where a type belongs");
        return std::nullopt;
    }
    if (!isNumber)
        return fault(wordStart_, "found '" + word + "' among the elements");
    return element(word);
}

std::optional<Fault> CArrayReader::punctuation(char c) {
    if (part_ == Part::start)
        part_ = c == '(' ? Part::list : Part::declaration;
    switch (part_) {
    case Part::declaration:
        if (c == '{') {
            part_ = Part::array;
            return std::nullopt;
        }
        if (c == '}' || c == '"' || c == '\'')
            return fault(here_,
                         "found " + characterShown(c) + " before the '{' that opens the array");
        return std::nullopt;
    case Part::after:
        if (c == '{')
            return fault(here_, "found a second '{': one array at a time");
        afterArray({}, c);
        return std::nullopt;
    default:
        break;
    }
    if (inCast_) {
        if (c == ')')
            inCast_ = false;
        else if (c != ':')
            return fault(here_, "found " + characterShown(c) + " in a cast, where a type belongs");
        return std::nullopt;
    }
    if (c == '(' && expectingElement_) {
        inCast_ = true;
        return std::nullopt;
    }
    if (c == ',' && !expectingElement_) {
        expectingElement_ = true;
        return std::nullopt;
    }
    if (c == '}' && part_ == Part::array) {
        part_ = Part::after;
        return std::nullopt;
    }
    if (c == ',')
        return fault(here_, "found a ',' where an element belongs");
    return fault(here_,
                 "found " + characterShown(c) +
                     (expectingElement_ ? " where an element belongs" : " where a ',' belongs"));
}

std::optional<Fault> CArrayReader::readCharacter(char c) {
    switch (comment_) {
    case Comment::block:
        if (c == '*')
            comment_ = Comment::blockStar;
        return std::nullopt;
    case Comment::blockStar:
        comment_ = c == '/' ? Comment::none : c == '*' ? Comment::blockStar : Comment::block;
        return std::nullopt;
    case Comment::line:
        if (c == '\n' || c == '\r')
            comment_ = Comment::none;
        return std::nullopt;
    case Comment::slash:
        if (c == '*' || c == '/') {
            comment_ = c == '*' ? Comment::block : Comment::line;
            return std::nullopt;
        }
        return fault(slash_, "found a '/' that starts no comment");
    case Comment::none:
        break;
    }
    if (isWordCharacter(c)) {
        if (word_.empty())
            wordStart_ = here_;
        if (word_.size() == kLongestWord)
            return fault(wordStart_, "found a word longer than any C source holds");
        word_ += c;
        lineHasText_ = true;
        return std::nullopt;
    }
    if (auto fault = endWord())
        return fault;
    if (c == '\n' || c == '\r') {
        lineHasText_ = false;
        return std::nullopt;
    }
    if (isBlank(c))
        return std::nullopt;
    if (c == '/') {
        slash_ = here_;
        comment_ = Comment::slash;
        return std::nullopt;
    }
    // A preprocessor line before or after the array, such as #include.
    if (c == '#' && !lineHasText_ && part_ != Part::array && part_ != Part::list) {
        comment_ = Comment::line;
        return std::nullopt;
    }
    lineHasText_ = true;
    return punctuation(c);
}

std::optional<Fault> CArrayReader::read(std::string_view text, ByteSink &sink) {
    bytes_.clear();
    for (const char c : text) {
        if (auto fault = readCharacter(c))
            return fault;
        here_.advance(c);
    }
    sink.append(bytes_);
    return std::nullopt;
}

std::optional<Fault> CArrayReader::finish(ByteSink &sink) {
    bytes_.clear();
    if (auto fault = comment_ == Comment::slash ? readCharacter(' ') : endWord())
        return fault;
    if (comment_ == Comment::block || comment_ == Comment::blockStar)
        return fault(here_, "the text ends inside a comment");
    if (part_ == Part::declaration)
        return fault(here_, "the text ends before a '{' opens the array");
    if (part_ == Part::array)
        return fault(here_, "the text ends before a '}' closes the array");
    if (inCast_)
        return fault(here_, "the text ends inside a cast");
    if (declaredLength_ && *declaredLength_ != count_) {
        const bool placeholder = *declaredLength_ == 0 && count_ == 1 && firstHeld_ == '\0';
        if (!placeholder)
            return fault(lengthAt_, "found a length of " + std::to_string(*declaredLength_) +
                                        ", yet the array holds " + std::to_string(count_) +
                                        " elements");
        firstHeld_.reset();
    }
    if (firstHeld_)
        bytes_ += *firstHeld_;
    sink.append(bytes_);
    return std::nullopt;
}

} // namespace cli::dump
