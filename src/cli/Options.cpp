#include "Options.h"

#include "Identifiers.h"
#include "OptionTable.h"
#include "dump/Shapes.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <map>

namespace cli {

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

    // Switches and values by long name; the table registers every option.
    std::map<std::string, bool, std::less<>> switches;
    std::map<std::string, std::string, std::less<>> values;
    for (const OptionRow &row : optionRows()) {
        const std::string name(longName(row));
        if (row.value.empty())
            app.add_flag(std::string(row.names), switches[name]);
        else
            // Taken as text and read here: CLI11 would read 010 as octal and 0x10 as hex.
            app.add_option(std::string(row.names), values[name]);
    }
    std::vector<std::string> files;
    app.add_option("files", files);

    try {
        // CLI11 takes the arguments last first.
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
        app.parse(reversed);
    } catch (const CLI::ParseError &error) {
        if (switches["--help"])
            return HelpRequested{};
        return UsageError{describe(error, app.remaining())};
    }
    if (switches["--help"])
        return HelpRequested{};
    if (switches["--version"])
        return VersionRequested{};
    options.upperCase = !switches["--lower"];
    options.utf16 = switches["--utf16"];
    options.lineFeedOnly = switches["--lf"];
    options.strict = switches["--strict"];
    options.isStatic = switches["--static"];
    options.length = switches["--length"];
    const std::string &bytesPerLine = values["--bytes-per-line"];
    const std::string from = app.count("--from") ? values["--from"] : "hex";
    const std::string to = app.count("--to") ? values["--to"] : "c";
    if (app.count("--name"))
        options.name = values["--name"];
    if (app.count("--type"))
        options.type = values["--type"];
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
    if (switches["--xxd"]) {
        if (options.from == InputFormat::hex)
            return UsageError{"--xxd needs --from binary, --from dump or a dump's shape"};
        useXxdLayout(options, app.count("--name") > 0, app.count("--type") > 0,
                     app.count("--bytes-per-line") > 0);
    }
    return options;
}

} // namespace cli
