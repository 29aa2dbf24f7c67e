// The command line of hexloom-format.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace cli {

// "-" names standard input or output.
inline constexpr const char *kStandardStream = "-";

// What the input holds: hex text as the window reads it, raw bytes, or a dump
// made by a tool, whose offsets, text columns and declarations are not data.
enum class InputFormat { hex, binary, dump };
// What is written: the array's source, or the bytes themselves.
enum class OutputFormat { c, binary };
// The window's layout, or the one `xxd -i` writes.
enum class Layout { window, xxd };

struct Options {
    bool upperCase = true;
    std::int32_t bytesPerLine = 10;
    bool utf16 = false;
    bool lineFeedOnly = false;
    bool strict = false;
    std::string input = kStandardStream;
    std::string output = kStandardStream;
    InputFormat from = InputFormat::hex;
    // For InputFormat::dump, the one shape of dump to read, as --from names it;
    // "dump" when the shape is to be found.
    std::string dumpShape = "dump";
    OutputFormat to = OutputFormat::c;
    Layout layout = Layout::window;
    std::string name = "code";
    std::string type = "byte";
    bool isStatic = false;
    // A second declaration, NAME_len, holding the byte count.
    bool length = false;
    // Only the elements, as `xxd -i` writes for standard input.
    bool elementsOnly = false;
};

struct HelpRequested {};
struct VersionRequested {};
struct UsageError {
    std::string message;
};

using ParsedCommandLine = std::variant<Options, HelpRequested, VersionRequested, UsageError>;

[[nodiscard]] ParsedCommandLine parseCommandLine(const std::vector<std::string> &arguments);

// "hexloom-format VERSION", for --version.
extern const char *const kVersionLine;

} // namespace cli
