// Every option of hexloom-format, defined once: the parser registers these rows,
// --help lists them, and the bash completion is made from them.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

struct OptionRow {
    // As the parser takes them: "-c,--bytes-per-line".
    std::string_view names;
    // The value's name in --help, such as N; empty for a switch.
    std::string_view value;
    // The lines of --help's text for it.
    std::string_view help;
    // The words the value is one of, or a few it often is; none for any.
    std::vector<std::string> (*words)();
};

[[nodiscard]] std::span<const OptionRow> optionRows();
// The long name, such as --bytes-per-line.
[[nodiscard]] std::string_view longName(const OptionRow &row);

// --help's text.
[[nodiscard]] std::string usage();
// The bash completion of hexloom-format, with the words of the rows.
[[nodiscard]] std::string bashCompletion();

} // namespace cli
