/*
 * Reads the declaration that stands before an array's elements, as tokens. sourceTokens splits the
 * text into words, numbers and single punctuation characters. opener finds the token where the
 * elements open, or answers that more text is needed. readArrayHead then finds the name, the first
 * '=', any size in brackets and any calls left open, and checks each type word against the
 * qualifier and one-byte type lists. Each fault carries the place of its token, taken from the
 * PlacedText's places, which hold one position per character of its text.
 */
#include "ArrayHead.h"

#include "CArrayReader.h"

#include <algorithm>
#include <array>

namespace cli::dump {

namespace {

// Faults found in the head are reported under the C array reader's description, since that reader
// calls readArrayHead.
constexpr const char *kDescription = CArrayReader::kDescription;

using Token = SourceToken;

bool isWordStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
// Digits continue a word but cannot start one, so "0x41" becomes a number token and "u8" or
// "int8_t" a word.
bool isWordCharacter(char c) {
    return isWordStart(c) || (c >= '0' && c <= '9');
}

} // namespace

// Walks the text once: blanks are skipped, any other character that cannot be in a word is a
// one-character punctuation token, and a run of word characters is one token. Token texts view
// into `text`, so they last only as long as that text.
std::vector<SourceToken> sourceTokens(std::string_view text) {
    std::vector<Token> result;
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            ++at;
            continue;
        }
        if (!isWordCharacter(c)) {
            result.push_back({Token::punctuation, text.substr(at, 1), at});
            ++at;
            continue;
        }
        std::size_t end = at;
        while (true) {
            while (end < text.size() && isWordCharacter(text[end]))
                ++end;
            // A '::' or '.' after the run joins the next run into the same token only if a letter
            // or '_' follows it: "std::uint8_t" and "Buffer.from" are one word each, while in
            // "1.5" the '.' stays punctuation.
            const std::size_t joint = text.substr(end, 2) == "::"  ? 2
                                      : text.substr(end, 1) == "." ? 1
                                                                   : 0;
            if (joint == 0 || end + joint >= text.size() || !isWordStart(text[end + joint]))
                break;
            end += joint;
        }
        // The kind follows the first character only, so a joined token that starts with a digit is
        // a number.
        result.push_back(
            {isWordStart(c) ? Token::word : Token::number, text.substr(at, end - at), at});
        at = end;
    }
    return result;
}

namespace {

bool is(const Token &token, std::string_view text) {
    return token.text == text;
}

template <std::size_t N>
bool among(std::string_view word, const std::array<std::string_view, N> &words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

constexpr std::array<std::string_view, 21> kQualifiers{
    "const",   "static",   "constexpr",    "constinit",     "volatile", "extern",
    "inline",  "register", "thread_local", "_Thread_local", "let",      "mut",
    "pub",     "var",      "new",          "export",        "final",    "val",
    "alignas", "_Alignas", "__attribute__"};
// Names of one-byte types, and of the calls that make bytes of a list.
constexpr std::array<std::string_view, 33> kByteTypes{"char",
                                                      "uint8_t",
                                                      "int8_t",
                                                      "u_int8_t",
                                                      "u_char",
                                                      "byte",
                                                      "BYTE",
                                                      "u8",
                                                      "i8",
                                                      "guint8",
                                                      "gint8",
                                                      "guchar",
                                                      "gchar",
                                                      "UCHAR",
                                                      "CHAR",
                                                      "uchar",
                                                      "UINT8",
                                                      "INT8",
                                                      "Uint8",
                                                      "uint8",
                                                      "int8",
                                                      "char8_t",
                                                      "jbyte",
                                                      "uint_least8_t",
                                                      "int_least8_t",
                                                      "Uint8Array",
                                                      "Int8Array",
                                                      "Uint8ClampedArray",
                                                      "Uint8Array.from",
                                                      "Buffer.from",
                                                      "bytes",
                                                      "bytearray",
                                                      "Buffer"};
constexpr std::array<std::string_view, 2> kSignedness{"signed", "unsigned"};

// The value of a size in brackets, as C reads an integer literal.
std::optional<std::uint64_t> sizeValue(std::string_view word) {
    // Integer suffixes are dropped first, so "16UL" reads as 16, and Rust's "4usize" as 4.
    while (!word.empty() &&
           (word.back() == 'u' || word.back() == 'U' || word.back() == 'l' || word.back() == 'L'))
        word.remove_suffix(1);
    if (word.ends_with("usize"))
        word.remove_suffix(5);
    unsigned base = 10;
    // The base follows C: "0x10" is 16, "010" is 8, a lone "0" stays decimal, and "08" fails
    // because 8 is no octal digit.
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X'))
        base = 16, word.remove_prefix(2);
    else if (word.size() > 1 && word[0] == '0')
        base = 8, word.remove_prefix(1);
    std::uint64_t value = 0;
    for (const char c : word) {
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : 99;
        // A character that is no digit of the base fails the size, and 99 fails in every base. The
        // bound keeps value times 16 plus a digit within 64 bits, so no base can wrap.
        if (unsigned(digit) >= base || value > (UINT64_MAX >> 4))
            return std::nullopt;
        value = value * base + unsigned(digit);
    }
    return value;
}

// Where the elements open: the first '{', or a '[' where a value stands (at the
// start, after '=' or '(') that is a list and not Go's type, as in []byte{.
std::variant<std::size_t, HeadNotYetKnown> opener(const std::vector<Token> &tokens,
                                                  bool textEnded) {
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        // A '{' opens the elements at once, even after a '[' that was passed over as a type.
        if (is(tokens[i], "{"))
            return i;
        if (!is(tokens[i], "["))
            continue;
        // A '[' after a word or ':' belongs to a type, as in C's a[4] or Rust's x: [u8; 2].
        if (i > 0 && !is(tokens[i - 1], "=") && !is(tokens[i - 1], "("))
            continue;
        std::size_t j = i + 1;
        while (j < tokens.size() && !is(tokens[j], ",") && !is(tokens[j], "]"))
            ++j;
        // The token after the first ',' or ']' decides. Until it has been read, "= []" could still
        // be Go's []byte{ or a list, so the answer waits; once the text has ended, the '[' is
        // taken as the opener.
        if (j + 1 >= tokens.size())
            return textEnded ? std::variant<std::size_t, HeadNotYetKnown>(i) : HeadNotYetKnown{};
        // "[]byte" and "[4]byte" are Go types before a '{', so the search goes on; "[0x41," or
        // "[1];" is a list.
        if (is(tokens[j], "]") && tokens[j + 1].kind == Token::word)
            continue;
        return i;
    }
    if (textEnded)
        return tokens.size();
    return HeadNotYetKnown{};
}

} // namespace

std::variant<ArrayHead, HeadNotYetKnown, Fault> readArrayHead(const PlacedText &head,
                                                              bool textEnded) {
    const std::vector<Token> all = sourceTokens(head.text);
    const auto found = opener(all, textEnded);
    if (std::holds_alternative<HeadNotYetKnown>(found))
        return HeadNotYetKnown{};
    const std::size_t openerToken = std::get<std::size_t>(found);
    // Places a fault at the first character of a token; an index past the tokens falls back to the
    // last character's place.
    auto fault = [&](std::size_t token, std::string found) {
        const TextPosition &where =
            token < all.size() ? head.places[all[token].at] : head.places.back();
        return Fault{where.line, where.column, kDescription, std::move(found)};
    };
    // Here there is no opener and the text has ended. A '}' or a quote in the head is named, since
    // it shows a closed block or a string rather than elements; otherwise the fault stands at the
    // end of the text.
    if (openerToken == all.size()) {
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].kind == Token::punctuation &&
                (is(all[i], "}") || is(all[i], "\"") || is(all[i], "'")))
                return fault(i, "found " + characterShown(all[i].text[0]) +
                                    " before the '{' that opens the array");
        return Fault{head.end.line, head.end.column, kDescription,
                     "the text ends before a '{' opens the array"};
    }

    ArrayHead result{all[openerToken].at, std::nullopt, false, 0};
    // The name stands before the first '[' of a type, '=' or a single ':'.
    std::size_t nameToken = openerToken;
    // In "static const uint8_t a[4] = {" the first '[' follows a, and in "x := []byte{" the ':'
    // follows x. With none of the three before the opener, as in "new Uint8Array([", nameToken
    // stays at the opener and no token is the name.
    for (std::size_t i = 0; i < openerToken; ++i)
        if (is(all[i], "[") || is(all[i], "=") || is(all[i], ":")) {
            if (i > 0 && all[i - 1].kind == Token::word)
                nameToken = i - 1;
            break;
        }
    // When there is no '=', equals is openerToken, so the test i > equals below is never true.
    const std::size_t equals = static_cast<std::size_t>(
        std::find_if(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(openerToken),
                     [](const Token &token) { return is(token, "="); }) -
        all.begin());

    std::vector<std::size_t> typeWords;
    bool sized = false;
    for (std::size_t i = 0; i < openerToken; ++i) {
        const Token &token = all[i];
        if (is(token, "[")) {
            std::size_t close = i + 1;
            while (close < openerToken && !is(all[close], "]"))
                ++close;
            if (close == openerToken)
                return fault(i, "found a '[' that is not closed before the elements");
            if (sized)
                return fault(i, "found a second size: an array of arrays");
            sized = true;
            std::size_t sizeToken = i + 1;
            // Rust's [u8; 2] spans exactly five tokens: the word inside is a type word, the count
            // is exact, and the size is the token after ';'.
            if (close - i == 4 && all[i + 1].kind == Token::word && is(all[i + 2], ";")) {
                typeWords.push_back(i + 1);
                result.sizeExact = true;
                sizeToken = i + 3;
            }
            // Go's [...] is three '.' tokens, since a lone '.' is punctuation, and it gives no
            // size.
            const bool dots =
                close - i == 4 && is(all[i + 1], ".") && is(all[i + 2], ".") && is(all[i + 3], ".");
            // Anything but one number token between the brackets, such as a macro N or 2*8, is
            // refused. Empty brackets leave size unset.
            if (close > sizeToken && !dots) {
                const auto size = close == sizeToken + 1 && all[sizeToken].kind == Token::number
                                      ? sizeValue(all[sizeToken].text)
                                      : std::nullopt;
                if (!size)
                    return fault(sizeToken, "found a size that is not a number, so the count of "
                                            "bytes the array holds is not known");
                result.size = size;
            }
            i = close;
            continue;
        }
        if (is(token, "(")) {
            // Attributes before the name, such as alignas(4), are skipped with what
            // they hold; after '=', a call such as bytes( holds the elements.
            std::size_t depth = 1, close = i + 1;
            for (; close < openerToken && depth > 0; ++close)
                depth += is(all[close], "(") ? 1 : is(all[close], ")") ? -1 : 0;
            // A '(' still open at the opener surrounds the elements. depth counts the calls left
            // open, one in bytes([, and the C array reader expects that many ')' after the array.
            // Tokens after it are not read.
            if (depth > 0) {
                result.openCalls = static_cast<unsigned>(depth);
                // The word before the call is a type word only after an '='. So bytes in x =
                // bytes([ is checked, while Uint8Array in new Uint8Array([, with no '=', is not.
                if (i > 0 && all[i - 1].kind == Token::word && i - 1 > equals &&
                    equals < openerToken)
                    typeWords.push_back(i - 1);
                break;
            }
            // A closed call such as alignas(4) is skipped whole: close is one past its ')', and
            // the loop's ++i lands there.
            i = close - 1;
            continue;
        }
        // Type words stand before the name or, with no name, before '='. Words between the name
        // and '=' are ignored, and so is a word followed by '(', since it names a call.
        const bool beforeName = nameToken < openerToken ? i < nameToken : i < equals;
        if (token.kind == Token::word && (beforeName || i > equals) && i != nameToken &&
            !(i + 1 < openerToken && is(all[i + 1], "(")))
            typeWords.push_back(i);
    }

    bool byteType = false, signedness = false;
    for (const std::size_t i : typeWords) {
        std::string_view word = all[i].text;
        if (word.starts_with("std::"))
            word.remove_prefix(5);
        if (among(word, kQualifiers))
            continue;
        if (among(word, kSignedness)) {
            signedness = true;
            continue;
        }
        if (!among(word, kByteTypes))
            return fault(i, "found the element type '" + std::string(all[i].text) +
                                "', which is not known to be one byte wide: the bytes of wider "
                                "elements depend on the machine's byte order");
        byteType = true;
    }
    // A bare signed or unsigned, as in "unsigned a[] = {", means int. The fault stands at the
    // first type word, which may be a qualifier.
    if (signedness && !byteType)
        return fault(typeWords.front(), "found the element type int, wider than a byte: the "
                                        "bytes of wider elements depend on the machine's byte "
                                        "order");
    return result;
}

} // namespace cli::dump
