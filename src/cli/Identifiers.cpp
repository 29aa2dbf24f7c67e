/*
 * Checks text against C and C++ spelling: whether a word is an identifier rather than one of
 * kKeywords, whether a type is words joined by single spaces or "::", whether a type holds a
 * qualifier or is a character type that may be signed, and which name `xxd -i` gives a path.
 * Letters are ASCII only, with the underscore counted as one.
 */
#include "Identifiers.h"

#include <algorithm>
#include <iterator>

namespace cli {

namespace {

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// C17's and C++17's keywords, and the alternative tokens C++ reserves.
constexpr std::string_view kKeywords[] = {"_Alignas",      "_Alignof",    "_Atomic",
                                          "_Bool",         "_Complex",    "_Generic",
                                          "_Imaginary",    "_Noreturn",   "_Static_assert",
                                          "_Thread_local", "alignas",     "alignof",
                                          "and",           "and_eq",      "asm",
                                          "auto",          "bitand",      "bitor",
                                          "bool",          "break",       "case",
                                          "catch",         "char",        "char16_t",
                                          "char32_t",      "class",       "compl",
                                          "const",         "const_cast",  "constexpr",
                                          "continue",      "decltype",    "default",
                                          "delete",        "do",          "double",
                                          "dynamic_cast",  "else",        "enum",
                                          "explicit",      "export",      "extern",
                                          "false",         "float",       "for",
                                          "friend",        "goto",        "if",
                                          "inline",        "int",         "long",
                                          "mutable",       "namespace",   "new",
                                          "noexcept",      "not",         "not_eq",
                                          "nullptr",       "operator",    "or",
                                          "or_eq",         "private",     "protected",
                                          "public",        "register",    "reinterpret_cast",
                                          "restrict",      "return",      "short",
                                          "signed",        "sizeof",      "static",
                                          "static_assert", "static_cast", "struct",
                                          "switch",        "template",    "this",
                                          "thread_local",  "throw",       "true",
                                          "try",           "typedef",     "typeid",
                                          "typename",      "union",       "unsigned",
                                          "using",         "virtual",     "void",
                                          "volatile",      "wchar_t",     "while",
                                          "xor",           "xor_eq"};

// Keywords pass here; isIdentifier is what excludes them.
bool isWord(std::string_view word) {
    return !word.empty() && isLetter(word.front()) &&
           std::all_of(word.begin(), word.end(), [](char c) { return isLetter(c) || isDigit(c); });
}

} // namespace

// A linear search for an exact, case-sensitive match.
bool isKeyword(std::string_view name) {
    return std::find(std::begin(kKeywords), std::end(kKeywords), name) != std::end(kKeywords);
}

bool isIdentifier(std::string_view name) {
    return isWord(name) && !isKeyword(name);
}

// Takes the word before the next space or colon, requires it to be a word, then a joint of exactly
// one space or "::". "unsigned char" and "std::uint8_t" pass; "a:b" fails on its single colon, "a
// b" and "a " on an empty word, "::x" on its empty first word. Keywords count as words here.
bool isTypeName(std::string_view type) {
    while (true) {
        std::size_t end = 0;
        while (end < type.size() && type[end] != ' ' && type[end] != ':')
            ++end;
        if (!isWord(type.substr(0, end)))
            return false;
        if (end == type.size())
            return true;
        const std::size_t joint = type.substr(end, 2) == "::" ? 2 : type[end] == ' ' ? 1 : 0;
        if (joint == 0)
            return false;
        type.remove_prefix(end + joint);
    }
}

bool hasQualifier(std::string_view type) {
    while (!type.empty()) {
        // For the last word find gives npos, which min turns into the rest of the text.
        const std::size_t end = std::min(type.find(' '), type.size());
        // Only whole words match: "const char" holds a qualifier, "constant" and "std::const" do
        // not, and empty words from doubled spaces match none.
        for (const std::string_view qualifier :
             {"const", "volatile", "static", "extern", "constexpr", "register", "inline"})
            if (type.substr(0, end) == qualifier)
                return true;
        type.remove_prefix(std::min(end + 1, type.size()));
    }
    return false;
}

// Exact spelling only: "unsigned char", "uint8_t" and "char " with a trailing space give false.
bool mayBeSigned(std::string_view type) {
    for (const std::string_view signedType :
         {"char", "signed char", "int8_t", "std::int8_t", "int_least8_t", "std::int_least8_t"})
        if (type == signedType)
            return true;
    return false;
}

// Each character other than an ASCII letter, digit or underscore becomes _, and a leading digit
// gets __ before it: "1.bin" gives "__1_bin", "data/a.bin" gives "data_a_bin", and an empty path
// an empty name.
std::string xxdName(std::string_view path) {
    std::string name;
    if (!path.empty() && isDigit(path.front()))
        name = "__";
    for (const char c : path)
        name += isLetter(c) || isDigit(c) ? c : '_';
    return name;
}

} // namespace cli
