/*
 * Builds once, from the options, every string ArrayWriter joins around and between the elements,
 * including all 256 element spellings and the NAME_len line.
 */
#include "Declaration.h"

#include "Identifiers.h"

namespace cli {

Declaration::Declaration(const Options &options)
    : bytesPerLine(options.bytesPerLine)
    , wantsPlaceholder(!options.elementsOnly)
    , wantsLength_(options.length)
    , lineEnd_(options.layout == Layout::xxd || options.lineFeedOnly ? "\n" : "\r\n") {
    const bool xxd = options.layout == Layout::xxd;
    const std::string indent = xxd ? "  " : "\t";
    const std::string storage = options.isStatic ? "static " : "";
    // The window's array is const; `xxd -i`'s is not.
    const std::string qualifier = xxd ? "" : "const ";
    if (!options.elementsOnly)
        opening = storage + qualifier + options.type + " " + options.name + "[] = {" + lineEnd_;
    // With elementsOnly the opening is only the indent.
    opening += indent;
    separator = ", ";
    lineBreak = (xxd ? "," : ", ") + lineEnd_ + indent;
    closing = lineEnd_;
    if (!options.elementsOnly)
        closing += "};" + lineEnd_;
    lengthDeclaration_ = storage + qualifier + "unsigned int " + options.name + "_len = ";

    const char *const digits = options.upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    // Only a type that may be signed gets a cast, and only on bytes above 0x7F: for char, 0x80
    // becomes "(char)0x80".
    const std::string cast = mayBeSigned(options.type) ? "(" + options.type + ")" : "";
    for (unsigned byte = 0; byte < 256; ++byte)
        elements[byte] = (byte > 0x7F ? cast : "") + "0x" + digits[byte >> 4] + digits[byte & 15];
}

std::string Declaration::lengthLine(std::uint64_t count) const {
    // Empty when the length is not asked for, or for a bare element list.
    if (!wantsLength_ || !wantsPlaceholder)
        return {};
    return lengthDeclaration_ + std::to_string(count) + ";" + lineEnd_;
}

std::string Declaration::placeholderLengthLine() const {
    return lengthDeclaration_ + "0;" + lineEnd_;
}

} // namespace cli
