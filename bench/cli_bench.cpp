// hexloom-format against the tools a build would otherwise use, whole processes
// from a file on standard input to /dev/null, alternating in one run, on 48 MiB:
//   - the default mode against `xxd -r -p | xxd -i` and against a plain scalar
//     loop compiled in here, on three shapes of hex text;
//   - --from binary, and --from binary --xxd, against `xxd -i` and against an
//     earlier build of hexloom-format when one is given;
//   - --from dump --to binary on xxd's own dump against `xxd -r`.
// Prints the best times, their ratios beside the goals, and hexloom-format's
// largest peak RSS.
// Usage: cli_bench path/to/hexloom-format [path/to/earlier/hexloom-format]
#include "HexDump.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr std::size_t kInputBytes = 48u << 20;
constexpr int kRounds = 3;

struct Measured {
    double seconds;
    long peakKiB;
};

Measured runWithFiles(const std::vector<std::string> &arguments, const std::string &input,
                      const char *output = "/dev/null") {
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const auto start = std::chrono::steady_clock::now();
    pid_t child;
    if (posix_spawn(&child, argv[0], &files, nullptr, argv.data(), environ) != 0) {
        std::perror(argv[0]);
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&files);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        std::exit(1);
    }
    return {seconds, usage.ru_maxrss};
}

// The default mode's rule, as plainly as C writes it: every character but the
// five blanks is data, paired and written upper case behind "0x", with ", "
// between elements and a CR LF and a tab after every ten, into a buffer written
// out when full. ASCII input only.
void plainFormat(int in, int out) {
    static char input[256 * 1024];
    static char output[1 << 20];
    char *o = output;
    auto put = [&](const char *text, std::size_t size) {
        if (o + size > output + sizeof output) {
            if (write(out, output, std::size_t(o - output)) < 0)
                std::exit(1);
            o = output;
        }
        for (std::size_t i = 0; i < size; ++i)
            *o++ = text[i];
    };
    put("const byte code[] = {\r\n\t", 24);
    long elements = 0;
    int half = 0;
    char first = 0;
    for (ssize_t got; (got = read(in, input, sizeof input)) > 0;) {
        for (ssize_t i = 0; i < got; ++i) {
            char c = input[i];
            if (c == ' ' || c == '\t' || c == '\v' || c == '\r' || c == '\n')
                continue;
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            if (!half) {
                first = c;
                half = 1;
                continue;
            }
            half = 0;
            if (elements > 0) {
                if (elements % 10 == 0)
                    put(", \r\n\t", 5);
                else
                    put(", ", 2);
            }
            const char element[] = {'0', 'x', first, c};
            put(element, 4);
            ++elements;
        }
    }
    if (half) {
        if (elements > 0) {
            if (elements % 10 == 0)
                put(", \r\n\t", 5);
            else
                put(", ", 2);
        }
        const char element[] = {'0', 'x', '0', first};
        put(element, 4);
    }
    put("\r\n};\r\n", 6);
    if (write(out, output, std::size_t(o - output)) < 0)
        std::exit(1);
}

// The plain loop in a child process, as the tools run, from `input` to `output`.
Measured runPlainLoop(const std::string &input, const char *output = "/dev/null") {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        plainFormat(open(input.c_str(), O_RDONLY), open(output, O_WRONLY | O_TRUNC));
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            usage.ru_maxrss};
}

std::string temporaryFile(const char *what) {
    std::string path = std::string("/tmp/hexloom-cli-bench-") + what + "-XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0) {
        std::perror("mkstemp");
        std::exit(1);
    }
    close(fd);
    return path;
}

// Compared a piece at a time: a child inherits its parent's peak RSS.
bool sameContents(const std::string &a, const std::string &b) {
    std::FILE *first = std::fopen(a.c_str(), "rb");
    std::FILE *second = std::fopen(b.c_str(), "rb");
    static char one[65536], other[65536];
    bool same = true;
    while (same) {
        const std::size_t got = std::fread(one, 1, sizeof one, first);
        same =
            std::fread(other, 1, sizeof other, second) == got && std::equal(one, one + got, other);
        if (got == 0)
            break;
    }
    std::fclose(first);
    std::fclose(second);
    return same;
}

// Written by a child process: a child inherits its parent's peak RSS, so the
// bench itself must stay small for the figures to be the tools' own.
void writeInputs(const std::string &oneLine, const std::string &lfLines,
                 const std::string &crLfLines, const std::string &binary) {
    if (const pid_t writer = fork(); writer == 0) {
        const std::u16string dump = makeHexDump(kInputBytes);
        std::string text(dump.begin(), dump.end());
        std::FILE *file = std::fopen(crLfLines.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        std::erase(text, '\r');
        file = std::fopen(lfLines.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        std::replace(text.begin(), text.end(), '\n', ' ');
        file = std::fopen(oneLine.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        std::string bytes(kInputBytes, '\0');
        unsigned state = 7;
        for (char &byte : bytes)
            byte = static_cast<char>((state = state * 1103515245u + 12345u) >> 23);
        file = std::fopen(binary.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        _exit(0);
    } else {
        waitpid(writer, nullptr, 0);
    }
}

struct Race {
    const char *what;
    double ours = 1e9, theirs = 1e9, earlier = 1e9;
};

} // namespace

int main(int argc, char **argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr,
                     "usage: cli_bench path/to/hexloom-format [path/to/earlier/hexloom-format]\n");
        return 1;
    }
    const std::string tool = argv[1];
    const std::string earlierTool = argc == 3 ? argv[2] : "";
    const std::string oneLine = temporaryFile("line"), lfLines = temporaryFile("lf"),
                      crLfLines = temporaryFile("crlf"), binary = temporaryFile("bin"),
                      xxdDump = temporaryFile("xxd"), ours = temporaryFile("ours"),
                      plain = temporaryFile("plain");
    writeInputs(oneLine, lfLines, crLfLines, binary);
    runWithFiles({"/bin/sh", "-c", "xxd"}, binary, xxdDump.c_str());

    // The plain loop must write what hexloom-format writes, or the race means nothing.
    for (const std::string *input : {&oneLine, &lfLines, &crLfLines}) {
        runWithFiles({tool}, *input, ours.c_str());
        runPlainLoop(*input, plain.c_str());
        if (!sameContents(ours, plain)) {
            std::fprintf(stderr, "the plain loop's output differs from hexloom-format's\n");
            return 1;
        }
    }

    long peakKiB = 0;
    Race shapes[] = {{"one line"}, {"32 pairs a line, LF"}, {"32 pairs a line, CR LF"}};
    const std::string *shapeInputs[] = {&oneLine, &lfLines, &crLfLines};
    Race againstXxd{"default mode on CR LF lines"};
    Race binaryRace{"--from binary"};
    Race xxdRace{"--from binary --xxd"};
    Race dumpRace{"--from dump --to binary on xxd's dump"};
    for (int round = 0; round < kRounds; ++round) {
        for (int shape = 0; shape < 3; ++shape) {
            const Measured a = runWithFiles({tool}, *shapeInputs[shape]);
            const Measured b = runPlainLoop(*shapeInputs[shape]);
            shapes[shape].ours = std::min(shapes[shape].ours, a.seconds);
            shapes[shape].theirs = std::min(shapes[shape].theirs, b.seconds);
            peakKiB = std::max(peakKiB, a.peakKiB);
        }
        const Measured hex = runWithFiles({tool}, crLfLines);
        const Measured hexXxd = runWithFiles({"/bin/sh", "-c", "xxd -r -p | xxd -i"}, crLfLines);
        againstXxd.ours = std::min(againstXxd.ours, hex.seconds);
        againstXxd.theirs = std::min(againstXxd.theirs, hexXxd.seconds);
        const Measured bytesXxd = runWithFiles({"/bin/sh", "-c", "xxd -i"}, binary);
        for (Race *race : {&binaryRace, &xxdRace}) {
            std::vector<std::string> arguments = {"--from", "binary"};
            if (race == &xxdRace)
                arguments.push_back("--xxd");
            const auto run = [&](const std::string &program) {
                std::vector<std::string> command = {program};
                command.insert(command.end(), arguments.begin(), arguments.end());
                return runWithFiles(command, binary);
            };
            const Measured bytes = run(tool);
            race->ours = std::min(race->ours, bytes.seconds);
            race->theirs = std::min(race->theirs, bytesXxd.seconds);
            if (!earlierTool.empty())
                race->earlier = std::min(race->earlier, run(earlierTool).seconds);
            peakKiB = std::max(peakKiB, bytes.peakKiB);
        }
        const Measured dump = runWithFiles({tool, "--from", "dump", "--to", "binary"}, xxdDump);
        const Measured dumpXxd = runWithFiles({"/bin/sh", "-c", "xxd -r"}, xxdDump);
        dumpRace.ours = std::min(dumpRace.ours, dump.seconds);
        dumpRace.theirs = std::min(dumpRace.theirs, dumpXxd.seconds);
        peakKiB = std::max({peakKiB, hex.peakKiB, dump.peakKiB});
    }
    for (const std::string *file :
         {&oneLine, &lfLines, &crLfLines, &binary, &xxdDump, &ours, &plain})
        unlink(file->c_str());

    std::printf("48 MiB, best of %d:\n", kRounds);
    for (const Race &shape : shapes)
        std::printf(
            "  default mode, %-24s %.3f s, plain C loop %.3f s: ratio %.2f (goal <= 0.33)\n",
            shape.what, shape.ours, shape.theirs, shape.ours / shape.theirs);
    std::printf("  %-38s %.3f s, xxd -r -p | xxd -i %.3f s: %.1fx faster (goal >= 3)\n",
                againstXxd.what, againstXxd.ours, againstXxd.theirs,
                againstXxd.theirs / againstXxd.ours);
    for (const Race *race : {&binaryRace, &xxdRace}) {
        std::printf("  %-38s %.3f s, xxd -i %.3f s: %.1fx faster (goal >= 30)\n", race->what,
                    race->ours, race->theirs, race->theirs / race->ours);
        if (!earlierTool.empty())
            std::printf("  %-38s %.3f s, the earlier build %.3f s: %.1fx faster (goal >= 3)\n",
                        race->what, race->ours, race->earlier, race->earlier / race->ours);
    }
    std::printf("  %-38s %.3f s, xxd -r %.3f s: %.1fx faster (goal >= 10)\n", dumpRace.what,
                dumpRace.ours, dumpRace.theirs, dumpRace.theirs / dumpRace.ours);
    std::printf("hexloom-format peak RSS %.1f MiB (goal <= 16)\n", peakKiB / 1024.0);
}
