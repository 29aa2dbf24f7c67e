#include "Options.h"

#include "Identifiers.h"
#include "dump/Shapes.h"

#include <CLI/CLI.hpp>

#include <charconv>

namespace cli {

const char *const kUsage =
    "usage: hexloom-format [OPTIONS] [INPUT [OUTPUT]]\n"
    "\n"
    "Turns a dump of hexadecimal digit pairs into the source of a C byte array.\n"
    "INPUT and OUTPUT default to standard input and output; '-' names them too.\n"
    "A named OUTPUT is replaced only once the array is complete: on an error or\n"
    "an interruption it stays as it was. One leading byte-order mark is skipped.\n"
    "\n"
    "  --lower              write the digits in lower case (default: upper case)\n"
    "  -c, --bytes-per-line N\n"
    "                       start a new line after every N bytes (default 10);\n"
    "                       0 or a negative N puts every byte on one line\n"
    "  --lf                 end lines in LF (default: CR LF, as the window does)\n"
    "  --strict             refuse input holding anything but hex digits and blanks\n"
    "                       (space, tab, vertical tab, CR, LF), an odd number of\n"
    "                       digits or none; without it every other character is data\n"
    "  --utf16              input and output are UTF-16 instead of UTF-8: input\n"
    "                       starting with FE FF is big-endian, else little-endian;\n"
    "                       output is UTF-16LE\n"
    "  --from FORMAT        what INPUT holds: hex (default), hex text as above;\n"
    "                       binary, raw bytes; dump, a dump of any shape below,\n"
    "                       which is found (a text that two shapes read as other\n"
    "                       bytes is refused); or one shape, and nothing else:\n"
    "                         xxd      xxd's dump, any -g, -c, -u, -s or -a\n"
    "                         hexdump  hexdump -C's dump\n"
    "                         od       od -A x -t x1's dump, or -t x1z's\n"
    "                         packet   tcpdump -X's, -XX's or tshark -x's dump\n"
    "                         pairs    bare hex pairs, as xxd -p writes them, or\n"
    "                                  joined as in 41:42:43; groups in order\n"
    "                         array    C, C++, Go, Rust, Python or JavaScript\n"
    "                                  arrays, and lists such as 0x41, 0x42\n"
    "                         escapes  \\x41 strings, b'\\x41' too\n"
    "  --to FORMAT          what to write: c (default), the array's source;\n"
    "                       binary, the bytes themselves\n"
    "  -n, --name NAME      the array's name, a C identifier (default code)\n"
    "  --type TYPE          its element type, such as 'unsigned char', uint8_t\n"
    "                       or std::uint8_t (default byte)\n"
    "  --static             declare it static\n"
    "  --length             add NAME_len, the count of bytes\n"
    "  --xxd                write exactly what 'xxd -i' writes, named after INPUT\n"
    "                       as xxd names it; an empty file gets one 0x00 element\n"
    "                       and NAME_len 0\n"
    "  -h, --help           show this text\n"
    "  --version            show the program's version\n"
    "\n"
    "Exit status: 0 done, 2 refused command line, input or output.\n";

const char *const kVersionLine = "hexloom-format " HEXLOOM_VERSION "\n";

namespace {

bool parseInt32(const std::string &text, std::int32_t &value) {
    const char *const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc{} && stop == end;
}

// CLI11's messages name its own terms; ours name the user's argument.
std::string describe(const CLI::ParseError &error, const std::vector<std::string> &extras) {
    if (!extras.empty())
        return "unknown option '" + extras.front() + "'";
    const std::string message = error.what();
    // "lf was given a disallowed flag override": a switch's long name comes first.
    if (message.find("flag override") != std::string::npos)
        return "--" + message.substr(0, message.find(' ')) + " takes no value";
    // "--name: 1 required TEXT missing": the option is named before the colon.
    if (dynamic_cast<const CLI::ArgumentMismatch *>(&error))
        return message.substr(0, message.find(':')) + " needs a value";
    return message;
}

// What `xxd -i` writes, where the options leave it a choice.
void useXxdLayout(Options &options, bool nameGiven, bool typeGiven, bool bytesPerLineGiven) {
    options.layout = Layout::xxd;
    options.upperCase = false;
    options.length = true;
    if (!typeGiven)
        options.type = "unsigned char";
    if (!bytesPerLineGiven)
        options.bytesPerLine = 12;
    if (!nameGiven) {
        // From standard input `xxd -i` writes the elements alone, having no name to give.
        if (options.input == kStandardStream)
            options.elementsOnly = true;
        else
            options.name = xxdName(options.input);
    }
}

} // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string> &arguments) {
    Options options;
    CLI::App app;
    // --help prints our own text, and a usage error is ours to report.
    app.set_help_flag();
    // A later value overrides an earlier one, as a shell alias expects.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // A switch takes no value: "--lf=no" is a mistake, not a way to say off.
    app.option_defaults()->disable_flag_override();

    bool help = false, version = false, lower = false, xxd = false;
    std::string bytesPerLine, from = "hex", to = "c";
    std::vector<std::string> files;
    app.add_flag("-h,--help", help);
    app.add_flag("--version", version);
    app.add_flag("--lower", lower);
    app.add_flag("--utf16", options.utf16);
    app.add_flag("--lf", options.lineFeedOnly);
    app.add_flag("--strict", options.strict);
    // Taken as text and read here: CLI11 would read 010 as octal and 0x10 as hex.
    app.add_option("-c,--bytes-per-line", bytesPerLine);
    app.add_option("--from", from);
    app.add_option("--to", to);
    app.add_option("-n,--name", options.name);
    app.add_option("--type", options.type);
    app.add_flag("--static", options.isStatic);
    app.add_flag("--length", options.length);
    app.add_flag("--xxd", xxd);
    app.add_option("files", files);

    try {
        // CLI11 takes the arguments last first.
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
        app.parse(reversed);
    } catch (const CLI::ParseError &error) {
        if (help)
            return HelpRequested{};
        return UsageError{describe(error, app.remaining())};
    }
    if (help)
        return HelpRequested{};
    if (version)
        return VersionRequested{};
    options.upperCase = !lower;
    if (app.count("--bytes-per-line") && !parseInt32(bytesPerLine, options.bytesPerLine))
        return UsageError{"--bytes-per-line takes a whole number from -2147483648 to "
                          "2147483647, not '" +
                          bytesPerLine + "'"};
    if (files.size() > 2)
        return UsageError{"too many files: '" + files[2] + "' after INPUT and OUTPUT"};
    if (!files.empty())
        options.input = files[0];
    if (files.size() == 2)
        options.output = files[1];

    if (from == "binary") {
        options.from = InputFormat::binary;
    } else if (from == "dump" || dump::shapeNamed(from)) {
        options.from = InputFormat::dump;
        options.dumpShape = from;
    } else if (from != "hex") {
        std::string shapes;
        for (const auto &shape : dump::shapes())
            shapes += ", " + std::string(shape.name);
        return UsageError{"--from takes hex, binary, dump" + shapes + ", not '" + from + "'"};
    }
    if (to == "binary")
        options.to = OutputFormat::binary;
    else if (to != "c")
        return UsageError{"--to takes c or binary, not '" + to + "'"};
    if (options.to == OutputFormat::binary && options.from == InputFormat::hex)
        return UsageError{"--to binary needs --from binary, --from dump or a dump's shape"};
    if (!isIdentifier(options.name))
        return UsageError{"--name takes a C identifier, not '" + options.name + "'" +
                          (isKeyword(options.name) ? ", a keyword" : "")};
    if (!isTypeName(options.type))
        return UsageError{"--type takes a type such as 'unsigned char' or 'std::uint8_t', not '" +
                          options.type + "'"};
    // The declaration is const already, and std::byte takes no numbers as elements.
    if (hasQualifier(options.type))
        return UsageError{"--type takes the element type alone, not '" + options.type +
                          "': the array is declared const already, and --static makes it static"};
    if (options.type == "std::byte")
        return UsageError{"--type std::byte takes no numbers as elements: use 'unsigned char' or "
                          "'std::uint8_t'"};
    if (xxd) {
        if (options.from == InputFormat::hex)
            return UsageError{"--xxd needs --from binary, --from dump or a dump's shape"};
        useXxdLayout(options, app.count("--name") > 0, app.count("--type") > 0,
                     app.count("--bytes-per-line") > 0);
    }
    return options;
}

} // namespace cli
