/*
 * Holds the one table of options and turns it into two texts: the --help listing and a bash
 * completion script. usage() pads each row's names to a fixed column and indents its continued
 * help lines under the first. bashCompletion() gathers every name for option completion. It gives
 * each row with a word list its own case branch offering those words, and puts the rows that take
 * any value into one shared branch. optionRows() and longName() let the parser register the same
 * rows, so help, completion and parsing stay in step.
 */
#include "OptionTable.h"

#include "dump/Shapes.h"

#include <array>

namespace cli {

namespace {

// The values --from accepts: the three fixed formats, then each dump shape's name, so a new shape
// reaches completion without editing this list.
std::vector<std::string> fromWords() {
    std::vector<std::string> words{"hex", "binary", "dump"};
    for (const auto &shape : dump::shapes())
        words.emplace_back(shape.name);
    return words;
}

std::vector<std::string> toWords() {
    return {"c", "binary"};
}

// Common element types offered by completion only; --type accepts any type name that passes the
// parser's checks.
std::vector<std::string> typeWords() {
    return {"byte", "uint8_t", "char"};
}

// Row order is the order of --help's lines and of the completion's case branches; rows whose value
// has no word list carry nullptr.
const std::array kRows{
    OptionRow{"--lower", "", "write the digits in lower case (default: upper case)", nullptr},
    OptionRow{"-c,--bytes-per-line", "N",
              "start a new line after every N bytes (default 10);\n"
              "0 or a negative N puts every byte on one line",
              nullptr},
    OptionRow{"--lf", "", "end lines in LF (default: CR LF, as the window does)", nullptr},
    OptionRow{"--strict", "",
              "refuse input holding anything but hex digits and blanks\n"
              "(space, tab, vertical tab, CR, LF), an odd number of\n"
              "digits or none; without it every other character is data",
              nullptr},
    OptionRow{"--utf16", "",
              "input and output are UTF-16 instead of UTF-8: input\n"
              "starting with FE FF is big-endian, else little-endian;\n"
              "output is UTF-16LE",
              nullptr},
    OptionRow{"--from", "FORMAT",
              "what INPUT holds: hex (default), hex text as above;\n"
              "binary, raw bytes; dump, a dump of any shape below,\n"
              "which is found (a text that two shapes read as other\n"
              "bytes is refused); or one shape, and nothing else:\n"
              "  xxd      xxd's dump, any -g, -c, -u, -s or -a\n"
              "  hexdump  hexdump -C's dump\n"
              "  od       od -A x -t x1's dump, or -t x1z's\n"
              "  packet   tcpdump -X's, -XX's or tshark -x's dump\n"
              "  pairs    bare hex pairs, as xxd -p and od -A n -t x1\n"
              "           write them, or joined as in 41:42:43\n"
              "  array    C, C++, Go, Rust, Python or JavaScript\n"
              "           arrays, and lists such as 0x41, 0x42\n"
              "  escapes  \\x41 strings, b'\\x41' too",
              fromWords},
    OptionRow{"--to", "FORMAT",
              "what to write: c (default), the array's source;\n"
              "binary, the bytes themselves",
              toWords},
    OptionRow{"-n,--name", "NAME", "the array's name, a C identifier (default code)", nullptr},
    OptionRow{"--type", "TYPE",
              "its element type, such as 'unsigned char', uint8_t\n"
              "or std::uint8_t (default byte)",
              typeWords},
    OptionRow{"--static", "", "declare it static", nullptr},
    OptionRow{"--length", "", "add NAME_len, the count of bytes", nullptr},
    OptionRow{"--xxd", "",
              "write exactly what 'xxd -i' writes, named after INPUT\n"
              "as xxd names it; an empty file gets one 0x00 element\n"
              "and NAME_len 0",
              nullptr},
    OptionRow{"-h,--help", "", "show this text", nullptr},
    OptionRow{"--version", "", "show the program's version", nullptr},
};

// Where --help's texts start.
constexpr std::size_t kTextColumn = 23;

// Adds a space after the comma between short and long name for display: "-c,--bytes-per-line"
// becomes "-c, --bytes-per-line", and a name without a comma is unchanged.
std::string spaced(std::string_view names) {
    std::string shown(names);
    if (const std::size_t comma = shown.find(','); comma != std::string::npos)
        shown.insert(comma + 1, " ");
    return shown;
}

} // namespace

std::span<const OptionRow> optionRows() {
    return kRows;
}

std::string_view longName(const OptionRow &row) {
    // With no comma, rfind gives npos and npos + 1 wraps to 0, so "--lower" comes back whole;
    // "-c,--bytes-per-line" gives "--bytes-per-line".
    return row.names.substr(row.names.rfind(',') + 1);
}

std::string usage() {
    std::string text =
        "usage: hexloom-format [OPTIONS] [INPUT [OUTPUT]]\n"
        "\n"
        "Turns a dump of hexadecimal digit pairs into the source of a C byte array.\n"
        "INPUT and OUTPUT default to standard input and output; '-' names them too.\n"
        "A named OUTPUT is replaced only once the array is complete: on an error or\n"
        "an interruption it stays as it was. One leading byte-order mark is skipped.\n"
        "\n";
    for (const OptionRow &row : kRows) {
        // Short entries are padded with spaces to column 23. "  --lower" is 9 characters and gets
        // 14 spaces. "  -c, --bytes-per-line N" is 24, not under 22, so its text starts on the
        // next line after 23 spaces.
        std::string line = "  " + spaced(row.names);
        if (!row.value.empty())
            line += " " + std::string(row.value);
        // A long name and value take a line of their own.
        line += line.size() < kTextColumn - 1 ? std::string(kTextColumn - line.size(), ' ')
                                              : "\n" + std::string(kTextColumn, ' ');
        std::string_view help = row.help;
        // Every help line but the last is followed by a newline and 23 spaces, so continued lines
        // align under the first; the last piece is added after the loop with the row's own
        // newline.
        for (std::size_t end; (end = help.find('\n')) != std::string_view::npos;
             help.remove_prefix(end + 1))
            line += std::string(help.substr(0, end)) + "\n" + std::string(kTextColumn, ' ');
        text += line + std::string(help) + "\n";
    }
    return text + "\nExit status: 0 done, 2 refused command line, input or output.\n";
}

std::string bashCompletion() {
    std::string options, values, anyValue;
    for (const OptionRow &row : kRows) {
        std::string names(row.names);
        for (char &c : names)
            if (c == ',')
                c = ' ';
        // Both spellings of every option, space-separated, offered when the word being typed
        // starts with a dash.
        options += (options.empty() ? "" : " ") + names;
        if (row.value.empty())
            continue;
        std::string pattern(row.names);
        // "-c,--bytes-per-line" becomes "-c | --bytes-per-line", a case pattern matching either
        // spelling as the previous word.
        if (const std::size_t comma = pattern.find(','); comma != std::string::npos)
            pattern.replace(comma, 1, " | ");
        // A value with no word list joins the shared branch that sets an empty reply, so no file
        // name is suggested for N, NAME and the like.
        if (!row.words) {
            anyValue += (anyValue.empty() ? "" : " | ") + pattern;
            continue;
        }
        std::string words;
        for (const std::string &word : row.words())
            words += (words.empty() ? "" : " ") + word;
        // Each row with words gets its own branch, whose words compgen filters against the word
        // being typed.
        values += "    " + pattern + ")\n        mapfile -t COMPREPLY < <(compgen -W '" + words +
                  "' -- \"$current\")\n        return ;;\n";
    }
    // The word-list branches come first, then the shared branch. When the previous word takes no
    // value, dash words complete to option names and anything else completes to file names.
    return "# bash completion for hexloom-format: its options, the values of those that take\n"
           "# a word from a list, and file names for INPUT and OUTPUT. Made from the\n"
           "# program's own table of options when it is built.\n"
           "_hexloom_format() {\n"
           "    local current=${COMP_WORDS[COMP_CWORD]} previous=${COMP_WORDS[COMP_CWORD-1]}\n"
           "    case $previous in\n" +
           values + "    " + anyValue +
           ")\n        COMPREPLY=()\n        return ;;\n"
           "    esac\n"
           "    if [[ $current == -* ]]; then\n"
           "        mapfile -t COMPREPLY < <(compgen -W '" +
           options +
           "' -- \"$current\")\n"
           "        return\n"
           "    fi\n"
           "    compopt -o filenames 2>/dev/null\n"
           "    mapfile -t COMPREPLY < <(compgen -f -- \"$current\")\n"
           "}\n"
           "complete -F _hexloom_format hexloom-format\n";
}

} // namespace cli
