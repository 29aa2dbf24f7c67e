// The names a declaration may use: an array's name is a C identifier, its type
// is words and "::" only, so that no option can slip code into the output.
#pragma once

#include <string>
#include <string_view>

namespace cli {

// A keyword of C or C++, or an alternative token C++ reserves.
[[nodiscard]] bool isKeyword(std::string_view name);
// An identifier of C and C++ that is no keyword of either.
[[nodiscard]] bool isIdentifier(std::string_view name);
// One or more identifiers joined by single spaces or "::", as in
// `unsigned char` or `std::uint8_t`.
[[nodiscard]] bool isTypeName(std::string_view type);
// Whether a type name holds a qualifier or storage class, such as const.
[[nodiscard]] bool hasQualifier(std::string_view type);
// Whether an element above 0x7F needs a cast to initialize TYPE: a plain
// initializer would overflow a signed char in C and narrow it in C++.
[[nodiscard]] bool mayBeSigned(std::string_view type);
// The name `xxd -i` gives the array of a file: each byte of the path that is no
// ASCII letter or digit becomes '_', and a leading digit gets "__" before it.
[[nodiscard]] std::string xxdName(std::string_view path);

} // namespace cli
