/*
 * Reads a byte array written in source, one character at a time, keeping its state between calls.
 * readCharacter takes out comments and preprocessor lines and passes the rest to code, which
 * routes it by part_: head text is gathered for readArrayHead, elements become bytes, and what
 * follows the array is kept for readAfter. When the opener is found, openArray replays the
 * characters gathered after it as elements. Each read hands on its chunk's bytes and any zeros
 * owed to a declared size. finish ends the last word, settles an undecided head and checks the
 * text after the array.
 */
#include "CArrayReader.h"

#include "HexDigits.h"

#include <algorithm>

namespace cli::dump {

namespace {

// Longer than any number that fits a byte, or any word of a declaration.
constexpr std::size_t kLongestWord = 256;
// Longer than any declaration, and than what may follow an array.
constexpr std::size_t kLongestHead = 4096;

bool isWordCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isHexLiteral(std::string_view word) {
    return word.starts_with("0x") || word.starts_with("0X");
}

// The value of an integer literal, with C's u or U or Rust's u8 after it.
std::optional<unsigned> literalValue(std::string_view word) {
    // Rust's u8 or C's u is dropped, so "0x41u8" and "65u" both read as 65.
    if (word.ends_with("u8"))
        word.remove_suffix(2);
    else if (word.ends_with('u') || word.ends_with('U'))
        word.remove_suffix(1);
    unsigned base = 10;
    // A bare "0x" falls to the octal branch, where 'x' fails as a digit.
    if (isHexLiteral(word) && word.size() > 2)
        base = 16, word.remove_prefix(2);
    else if (word.size() > 1 && word[0] == '0')
        base = 8, word.remove_prefix(1);
    unsigned value = 0;
    for (const char c : word) {
        const int digit = hexValue(c);
        if (digit < 0 || unsigned(digit) >= base)
            return std::nullopt;
        value = value * base + unsigned(digit);
        // Past 0xFF the reading stops with 0x100, so a long literal cannot wrap unsigned and the
        // caller reports it as too big. For example, "0x1FF" returns 0x100 at its third digit.
        if (value > 0xFF)
            return 0x100;
    }
    return value;
}

// The words a NAME_len declaration may hold before its name.
bool isLengthTypeWord(std::string_view word) {
    // These are the words sourceTokens makes of such a declaration; std::size_t is one word there,
    // since '::' joins it.
    static constexpr std::string_view kWords[] = {"static", "const",    "constexpr",
                                                  "extern", "unsigned", "int",
                                                  "long",   "size_t",   "std::size_t"};
    return std::find(std::begin(kWords), std::end(kWords), word) != std::end(kWords);
}

} // namespace

// Comments are taken out before code sees a character. A '/' waits in Comment::slash until the
// next character tells which comment it starts.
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
        if (c == '\n' || c == '\r') {
            comment_ = Comment::none;
            // The line ends, so a '#' on the next line again starts a preprocessor line.
            lineHasText_ = false;
        }
        return std::nullopt;
    case Comment::slash:
        if (c == '*' || c == '/') {
            comment_ = c == '*' ? Comment::block : Comment::line;
            return std::nullopt;
        }
        // A '/' that starts no comment is refused at its own place.
        return fault(slash_, "found a '/' that starts no comment");
    case Comment::none:
        break;
    }
    if (c == '/') {
        slash_ = here_;
        comment_ = Comment::slash;
        // A comment parts words as a blank does.
        return code(' ', here_);
    }
    // A preprocessor line before or after the array, such as #include.
    if (c == '#' && !lineHasText_ && part_ != Part::array && part_ != Part::list) {
        // The '#' line is read as a line comment. Inside the elements, a '#' instead reaches
        // punctuation and is refused.
        comment_ = Comment::line;
        return std::nullopt;
    }
    if (c == '\n' || c == '\r')
        lineHasText_ = false;
    else if (!isBlank(c))
        lineHasText_ = true;
    return code(c, here_);
}

std::optional<Fault> CArrayReader::code(char c, const TextPosition &where) {
    switch (part_) {
    case Part::head:
        return headCode(c);
    case Part::list:
    case Part::array:
        return elementCode(c, where);
    case Part::after:
        // After the array, the kept text is capped at kLongestHead characters.
        if (after_.text.size() == kLongestHead)
            return fault(where, "found more after the array than comments and NAME_len = N");
        after_.add(c, where);
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Fault> CArrayReader::headCode(char c) {
    // A list without braces starts with its first element or that element's cast.
    if (lastHeadCode_ == 0 && ((c >= '0' && c <= '9') || c == '(')) {
        // lastHeadCode_ stays 0 until the first character that is not blank. A digit or '(' there
        // starts a list without braces, such as "0x41, 0x42" or "(uint8_t)0x41, 0x42".
        part_ = Part::list;
        return elementCode(c, here_);
    }
    if (head_.text.size() == kLongestHead)
        return fault(here_, "found no '{' or '[' opening the elements in the first " +
                                std::to_string(kLongestHead) + " characters");
    head_.add(c, here_);
    // Blanks are kept in the head so that replayed words stay parted, but they never lead to a
    // read of the head.
    if (isBlank(c))
        return std::nullopt;
    // Only a '{', or what follows a '[', can show where the elements open: the
    // head is read again only then, not at every character.
    headHasBracket_ = headHasBracket_ || c == '[';
    // For "x = [1, 2]" the head is read at ',', where it still waits for the token after it, and
    // again at ']', where the '[' is found to open a list.
    const bool mayTell =
        c == '{' || (headHasBracket_ && (c == ',' || c == ']' || lastHeadCode_ == ']'));
    lastHeadCode_ = c;
    if (!mayTell)
        return std::nullopt;
    auto head = readArrayHead(head_, false);
    if (auto *fault = std::get_if<Fault>(&head))
        return std::move(*fault);
    if (auto *found = std::get_if<ArrayHead>(&head))
        return openArray(*found);
    return std::nullopt;
}

std::optional<Fault> CArrayReader::openArray(const ArrayHead &head) {
    // The closer matches the opener: ']' for '[' and '}' for '{'.
    closer_ = head_.text[head.opener] == '[' ? ']' : '}';
    size_ = head.size;
    sizeExact_ = head.sizeExact;
    openCalls_ = head.openCalls;
    part_ = Part::array;
    // head_ is moved out and cleared. Then each character after the opener is replayed with its
    // own place, so words gathered before the opener was known still become elements, and their
    // faults point at them.
    const PlacedText rest = std::move(head_);
    head_.clear();
    for (std::size_t i = head.opener + 1; i < rest.text.size(); ++i)
        if (auto fault = code(rest.text[i], rest.places[i]))
            return fault;
    return std::nullopt;
}

std::optional<Fault> CArrayReader::elementCode(char c, const TextPosition &where) {
    if (isWordCharacter(c)) {
        if (word_.empty())
            wordStart_ = where;
        // The cap of kLongestWord keeps a run of word characters from growing word_ without end.
        if (word_.size() == kLongestWord)
            return fault(wordStart_, "found a word longer than any source holds");
        word_ += c;
        return std::nullopt;
    }
    if (auto fault = endWord())
        return fault;
    if (isBlank(c))
        return std::nullopt;
    return punctuation(c, where);
}

std::optional<Fault> CArrayReader::endWord() {
    if (word_.empty())
        return std::nullopt;
    // word_ is cleared after the move, so it is empty for the next word whatever the move left
    // behind.
    const std::string word = std::move(word_);
    word_.clear();
    const bool isNumber = word[0] >= '0' && word[0] <= '9';
    // Inside a cast such as (uint8_t) or (std::uint8_t), words are type names and are not checked,
    // but a number is refused.
    if (inCast_) {
        if (isNumber)
            return fault(wordStart_, "found '" + word + "' in a cast, where a type belongs");
        return std::nullopt;
    }
    if (!isNumber)
        return fault(wordStart_, "found '" + word + "' among the elements");
    return element(word);
}

std::optional<Fault> CArrayReader::element(const std::string &word) {
    const bool hex = isHexLiteral(word);
    if (!expectingElement_) {
        // "0x41 0x42": a list parted by blanks, each element in hex.
        if (part_ != Part::list || sawComma_ || !hex || !allHex_)
            return fault(wordStart_, "found '" + word + "' where a ',' belongs");
        // A second element with no ',' before it is allowed only in a list without braces that has
        // had no ',' and whose elements so far, this one included, are all hex, as in "0x41 0x42".
        // After that, commas are refused.
        blankParted_ = true;
    }
    if (count_ == 0)
        firstElement_ = wordStart_;
    allHex_ = allHex_ && hex;
    const auto value = literalValue(word);
    if (!value)
        return fault(wordStart_, "found '" + word + "', not a number");
    if (*value > 0xFF)
        return fault(wordStart_, "found " + word + ", more than a byte holds");
    // With a declared size that may be filled short, the element past it is refused at once; an
    // exact Rust size is checked at the close.
    if (size_ && count_ == *size_ && !sizeExact_)
        return fault(wordStart_, "found more elements than the " + std::to_string(*size_) +
                                     " the array is declared to hold");
    const char byte = static_cast<char>(*value);
    // In an array with no declared size, the first byte is held back. It is written before the
    // second byte when one comes, or at finish, so that readAfter can drop a lone 0 when NAME_len
    // = 0 follows.
    if (count_ == 0 && part_ == Part::array && !size_) {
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

std::optional<Fault> CArrayReader::punctuation(char c, const TextPosition &where) {
    // In a cast, the ':' of std:: is passed over and ')' ends the cast; any other punctuation,
    // such as '*', is refused.
    if (inCast_) {
        if (c == ')')
            inCast_ = false;
        else if (c != ':')
            return fault(where, "found " + characterShown(c) + " in a cast, where a type belongs");
        return std::nullopt;
    }
    if (c == '(' && expectingElement_) {
        inCast_ = true;
        return std::nullopt;
    }
    if (c == ',' && !expectingElement_ && !blankParted_) {
        expectingElement_ = true;
        sawComma_ = true;
        return std::nullopt;
    }
    // The closer is checked before the ',' faults, so a trailing comma as in {1, 2,} and an empty
    // {} are accepted. A list without braces has no closer.
    if (c == closer_ && part_ == Part::array)
        return closeArray(where);
    if (c == ',')
        return fault(where, blankParted_ ? "found a ',' in a list parted by blanks"
                                         : "found a ',' where an element belongs");
    if (c == '{' || c == '[')
        return fault(where, "found " + characterShown(c) +
                                " inside the array: one array at a "
                                "time, of bytes");
    return fault(where,
                 "found " + characterShown(c) +
                     (expectingElement_ ? " where an element belongs" : " where a ',' belongs"));
}

std::optional<Fault> CArrayReader::closeArray(const TextPosition &where) {
    part_ = Part::after;
    // part_ turns to after even when this faults; Rust's [u8; 2] closed after three elements is
    // refused here.
    if (size_ && sizeExact_ && count_ != *size_)
        return fault(where, "found the array's end after " + std::to_string(count_) +
                                " elements, where its type holds " + std::to_string(*size_));
    // The rest is filled with zeros: a[4] = {1, 2} owes 2 zero bytes, which padWithZeros writes.
    if (size_ && count_ < *size_)
        zerosToPad_ = *size_ - count_;
    return std::nullopt;
}

std::optional<Fault> CArrayReader::readAfter() {
    const std::vector<SourceToken> tokens = sourceTokens(after_.text);
    std::size_t i = 0;
    // Both helpers read tokens[i]; the fault helper is called only while i is inside the tokens.
    auto fault = [&](std::string_view wanted) {
        return this->fault(after_.places[tokens[i].at], "found '" + std::string(tokens[i].text) +
                                                            "' after the array, where " +
                                                            std::string(wanted));
    };
    auto next = [&](std::string_view text) {
        if (i < tokens.size() && tokens[i].text == text)
            return ++i, true;
        return false;
    };
    // One ')' is expected for each call left open in the head, such as the one in bytes([1, 2]).
    for (unsigned call = 0; call < openCalls_; ++call)
        if (!next(")"))
            return i < tokens.size() ? fault("a ')' closes the call around it")
                                     : this->fault(here_, "the text ends before a ')' closes the "
                                                          "call around the array");
    next(";");
    if (i == tokens.size())
        return std::nullopt;
    // "unsigned int NAME_len = N;"
    const std::size_t declaration = i;
    while (i < tokens.size() && isLengthTypeWord(tokens[i].text))
        ++i;
    // Type words are skipped, then the name must end in _len; its stem is not compared with the
    // array's name. On failure, i goes back so that the fault names the declaration's first token.
    if (i == tokens.size() || !tokens[i].text.ends_with("_len")) {
        i = declaration;
        return fault("only comments and NAME_len = N may follow it");
    }
    ++i;
    if (!next("="))
        return i < tokens.size() ? fault("'=' follows NAME_len")
                                 : this->fault(here_, "the text ends inside NAME_len = N");
    if (i == tokens.size() || tokens[i].kind != SourceToken::number)
        return i < tokens.size() ? fault("the count of elements follows NAME_len =")
                                 : this->fault(here_, "the text ends inside NAME_len = N");
    const std::string_view digits = tokens[i].text;
    const TextPosition lengthAt = after_.places[tokens[i].at];
    std::uint64_t declared = 0;
    for (const char digit : digits) {
        // Only decimal digits pass, so a count such as 0x10 is refused. The bound keeps
        // declared*10+9 within 64 bits.
        if (digit < '0' || digit > '9' || declared > (UINT64_MAX - 9) / 10)
            return fault("a count of elements in decimal");
        declared = declared * 10 + unsigned(digit - '0');
    }
    ++i;
    next(";");
    if (i < tokens.size())
        return fault("nothing but comments follows NAME_len = N");
    if (declared != count_) {
        // For example, {0} with a_len = 0 has count_ 1 and a held zero byte. The held byte is
        // dropped, and the array gives no bytes.
        const bool placeholder = declared == 0 && count_ == 1 && firstHeld_ == '\0';
        if (!placeholder)
            return this->fault(lengthAt, "found a length of " + std::to_string(declared) +
                                             ", yet the array holds " + std::to_string(count_) +
                                             " elements");
        firstHeld_.reset();
    }
    return std::nullopt;
}

std::optional<Fault> CArrayReader::read(std::string_view text, ByteSink &sink) {
    bytes_.clear();
    for (const char c : text) {
        if (auto fault = readCharacter(c))
            return fault;
        here_.advance(c);
    }
    sink.append(bytes_);
    padWithZeros(sink);
    return std::nullopt;
}

void CArrayReader::padWithZeros(ByteSink &sink) {
    static constexpr char kZeros[4096] = {};
    // Zeros go out from one static 4096-byte block, so a shortfall of 10000 is sent as 4096, 4096
    // and 1808 with no buffer of its own.
    for (; zerosToPad_ > 0; zerosToPad_ -= std::min<std::uint64_t>(zerosToPad_, sizeof kZeros))
        sink.append({kZeros, static_cast<std::size_t>(
                                 std::min<std::uint64_t>(zerosToPad_, sizeof kZeros))});
}

std::optional<Fault> CArrayReader::finish(ByteSink &sink) {
    bytes_.clear();
    // A pending '/' is fed a blank through readCharacter, which refuses it; otherwise a blank goes
    // to code to end a last word that has nothing after it.
    if (auto fault = comment_ == Comment::slash ? readCharacter(' ') : code(' ', here_))
        return fault;
    if (comment_ == Comment::block || comment_ == Comment::blockStar)
        return fault(here_, "the text ends inside a comment");
    if (part_ == Part::head) {
        // Only comments and preprocessor lines: no bytes, as a blank text.
        if (lastHeadCode_ == 0)
            return std::nullopt;
        head_.end = here_;
        // With the text ended, opener no longer waits, so readArrayHead gives either a fault or
        // the head.
        auto head = readArrayHead(head_, true);
        if (auto *fault = std::get_if<Fault>(&head))
            return std::move(*fault);
        if (auto fault = openArray(std::get<ArrayHead>(head)))
            return fault;
        // The replay may stop inside a word, and this blank ends it.
        if (auto fault = code(' ', here_))
            return fault;
    }
    if (inCast_)
        return fault(here_, "the text ends inside a cast");
    if (part_ == Part::array)
        return fault(here_,
                     std::string("the text ends before a '") + closer_ + "' closes the array");
    // A lone decimal number with no ',' and no '0x', such as 42, is not taken as a list.
    if (part_ == Part::list && !sawComma_ && !allHex_)
        return fault(firstElement_, "found a number with no '0x' before it and no ',' after "
                                    "it: a list of numbers is parted by commas");
    if (part_ == Part::after)
        if (auto fault = readAfter())
            return fault;
    // A held first byte that no NAME_len = 0 dropped is still written.
    if (firstHeld_)
        bytes_ += *firstHeld_;
    sink.append(bytes_);
    padWithZeros(sink);
    return std::nullopt;
}

} // namespace cli::dump
