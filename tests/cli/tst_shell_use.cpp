// hexloom-format itself, run the way people run it: from a shell, with
// redirections, pipes and files, and stopped by a signal.
#include "OptionTable.h"
#include "Options.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <map>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Files = std::map<std::string, std::string>;

// The path goes straight to posix_spawn, which does no PATH search. It is also placed between
// single quotes in the shell commands, so the shell must read it unchanged there.
const char *const kTool = HEXLOOM_FORMAT;
// The array expected for the hex text "0a0b" with --lf: each byte as 0x.. in capitals, all on one
// tab-indented line.
const std::string kArrayLf = "const byte code[] = {\n\t0x0A, 0x0B\n};\n";
// The same array with CRLF line ends, which is what the files_named row expects when --lf is not
// given.
const std::string kArrayCrLf = "const byte code[] = {\r\n\t0x0A, 0x0B\r\n};\r\n";
// More than one chunk of digits before the bad byte, so that output has begun.
const std::string kBadAfterFirstChunk =
    "{ head -c 300000 /dev/zero | tr '\\0' A; printf '\\377'; }";

// What one child run left behind. Tests compare all three fields or search the errors for a
// message.
struct Ran {
    int status; // the exit status, or 128 + the signal
    // Standard output as caught in the child's own "out" file. It holds nothing of the tool's when
    // the Process was given an output descriptor.
    std::string output;
    // All of standard error. Rows search it for a substring rather than comparing it whole.
    std::string errors;
};

// A child process with the four signals at their defaults whatever the test
// runner set, its standard output (unless given) and error caught in files of
// their own.
class Process {
public:
    // The child is spawned at once. Passing -1 for input leaves the runner's standard input in
    // place, and -1 for output catches standard output in caught_. A failed spawn is recorded as a
    // test failure and does not throw.
    Process(const std::vector<std::string> &arguments, const std::string &folder, int input = -1,
            int output = -1) {
        // These actions run in the child, in the order they were added, before the tool's code
        // starts.
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        // The caller keeps its own copy of this descriptor and must close it, as the Interrupted
        // test does, so that the pipe's read end belongs only to the child.
        if (input >= 0)
            posix_spawn_file_actions_adddup2(&files, input, 0);
        // A given descriptor is shared, offset included, with whoever else holds it; the
        // shared-output tests rely on this.
        if (output >= 0)
            posix_spawn_file_actions_adddup2(&files, output, 1);
        else
            posix_spawn_file_actions_addopen(&files, 1, (caught_ / "out").c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Standard error is always caught, so messages can be searched even when standard output
        // goes elsewhere.
        posix_spawn_file_actions_addopen(&files, 2, (caught_ / "err").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The change of folder is queued after the opens, so the caught files are opened before
        // the child moves. Relative names in the command, such as out.c, then resolve inside
        // folder. posix_spawn_file_actions_addchdir_np is an extension, not POSIX.
        posix_spawn_file_actions_addchdir_np(&files, folder.c_str());
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        // Ignored signals survive exec, so a runner that ignores SIGPIPE or SIGINT would otherwise
        // pass that on. Resetting these four gives the default action of dying, which the
        // Interrupted cases check as 128 + signal.
        sigset_t defaults;
        sigemptyset(&defaults);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
            sigaddset(&defaults, signal);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        // Without this flag the default set given above would be ignored.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        // The pointers point into arguments, which outlives the spawn call. The const_cast only
        // meets posix_spawn's char *const[] parameter.
        std::vector<char *> argv;
        for (const std::string &argument : arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        // argv[0] is both the path run and the child's own name, so the first argument must be a
        // path such as /bin/sh or kTool. environ passes on the runner's environment, including the
        // TMPDIR that the locked-folder probe reads.
        EXPECT_EQ(posix_spawn(&pid_, argv[0], &files, &attributes, argv.data(), environ), 0);
        // Both objects are needed only during posix_spawn and are released right after it.
        posix_spawn_file_actions_destroy(&files);
        posix_spawnattr_destroy(&attributes);
    }
    // The Interrupted test uses this to signal the tool and to list its open descriptors under
    // /proc.
    pid_t pid() const { return pid_; }
    // Blocks until the child ends and reaps it, so it is called once per Process. A death by a
    // signal is folded into the status the way a shell reports it: SIGTERM (15) gives 143.
    Ran wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        return {WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status),
                caught_.read("out"), caught_.read("err")};
    }

private:
    // Each Process has a folder of its own for out and err, so two runs never write into one
    // capture.
    const TemporaryFolder caught_;
    pid_t pid_ = -1;
};

// One row of the InAShell table. It gives the folder's files before the run, a shell command, the
// expected status and exact standard output, a piece of standard error, and the whole folder
// afterwards.
struct ShellUse {
    const char *name;
    Files before;
    std::string command; // "$F" is hexloom-format
    int status;
    // Compared exactly. Output sent to a file by the command shows up in after, not here.
    std::string output;
    const char *message; // found in standard error
    Files after;         // every file the folder then holds, with its contents
};

// GoogleTest calls this to print a parameter in failure messages and test listings, so only the
// row's name appears rather than its file contents.
void PrintTo(const ShellUse &s, std::ostream *os) {
    *os << s.name;
}

class InAShell : public testing::TestWithParam<ShellUse> {};

TEST_P(InAShell, HexloomFormatDoesWhatTheUserMeant) {
    const ShellUse &use = GetParam();
    // A new folder for each row, so no row sees another row's files.
    const TemporaryFolder folder;
    for (const auto &[name, contents] : use.before)
        folder.write(name, contents);
    // The shell starts in folder, with F set to the tool's path in single quotes, so each command
    // writes "$F". The status is the shell's, that is, the last command's, which for most rows is
    // the tool at the end of a pipeline.
    const Ran ran =
        Process({"/bin/sh", "-c", "F='" + std::string(kTool) + "'; " + use.command}, folder.path())
            .wait();
    EXPECT_EQ(ran.status, use.status) << ran.errors;
    EXPECT_EQ(ran.output, use.output);
    // An empty message always matches, because find("") returns 0. Rows that expect no error
    // therefore do not check that standard error is empty.
    EXPECT_NE(ran.errors.find(use.message), std::string::npos) << ran.errors;
    // Every name in the folder is listed, so a temporary left behind or a file the row should not
    // create, such as new.c, fails the comparison; the "creates nothing" rows are checked this
    // way.
    Files after;
    for (const std::string &name : folder.names())
        after[name] = folder.read(name);
    EXPECT_EQ(after, use.after);
}

// A file that output is appended to. A refused run must leave it at exactly these eight bytes.
const Files kKeep = {{"keep.c", "keep me\n"}};
// An existing named output. Refused runs must leave it as "old\n".
const Files kOld = {{"out.c", "old\n"}};

// The lambda turns each row's name into the test's name, so names must be unique and consist only
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, InAShell,
    testing::Values(
        ShellUse{"append_refused_keeps_the_file", kKeep, "printf 'AB\\377' | \"$F\" >> keep.c", 2,
                 "", "byte offset 2", kKeep},
        ShellUse{"append_refused_after_output_began", kKeep,
                 kBadAfterFirstChunk + " | \"$F\" >> keep.c", 2, "", "byte offset 300000", kKeep},
        ShellUse{"append_adds_the_array", kKeep, "printf '0a0b' | \"$F\" --lf >> keep.c", 0, "", "",
                 Files{{"keep.c", "keep me\n" + kArrayLf}}},
        ShellUse{"read_write_refused_keeps_the_file", kKeep, "printf 'AB\\377' | \"$F\" 1<> keep.c",
                 2, "", "byte offset 2", kKeep},
        ShellUse{"read_write_refused_after_output_began", kKeep,
                 kBadAfterFirstChunk + " | \"$F\" 1<> keep.c", 2, "", "over its old contents",
                 Files{{"keep.c", "const by"}}},
        ShellUse{"named_output_refused_stays_as_it_was", kOld, "printf 'AB\\377' | \"$F\" - out.c",
                 2, "", "byte offset 2", kOld},
        ShellUse{"named_output_refused_after_output_began", kOld,
                 kBadAfterFirstChunk + " | \"$F\" - out.c", 2, "", "byte offset 300000", kOld},
        ShellUse{"strict_refusal_creates_nothing",
                 {},
                 "printf '0a0G' | \"$F\" --strict - new.c",
                 2,
                 "",
                 "'G' at character offset 3 (line 1, column 4)",
                 {}},
        ShellUse{"strict_odd_count_creates_nothing",
                 {},
                 "printf '0a\\n0b\\n1' | \"$F\" --strict - new.c",
                 2,
                 "",
                 "at character offset 6 (line 3, column 1), has no partner",
                 {}},
        ShellUse{"bad_input_leaves_standard_output_empty",
                 {},
                 "printf 'AB\\344\\270' | \"$F\"",
                 2,
                 "",
                 "byte offset 2",
                 {}},
        ShellUse{"files_named", Files{{"in.txt", "0a0b"}, {"out.c", "old\n"}},
                 "\"$F\" in.txt out.c", 0, "", "",
                 Files{{"in.txt", "0a0b"}, {"out.c", kArrayCrLf}}},
        ShellUse{"dashes_for_standard_streams",
                 {},
                 "printf '0a0b' | \"$F\" --lf - -",
                 0,
                 kArrayLf,
                 "",
                 {}},
        ShellUse{"input_file_replaced_by_its_array", Files{{"a.txt", "0a0b"}},
                 "\"$F\" --lf a.txt a.txt", 0, "", "", Files{{"a.txt", kArrayLf}}},
        // Read back as more input, the array would grow until the disk is full.
        ShellUse{"appended_to_its_input_refused", Files{{"a.txt", "0a0b"}}, "\"$F\" a.txt >> a.txt",
                 2, "", "'a.txt' is the output too", Files{{"a.txt", "0a0b"}}},
        ShellUse{"standard_input_appended_to_refused", Files{{"a.txt", "0a0b"}},
                 "\"$F\" < a.txt >> a.txt", 2, "", "standard input is the output too",
                 Files{{"a.txt", "0a0b"}}},
        ShellUse{"its_input_through_dev_stdout_refused", Files{{"a.txt", "0a0b"}},
                 "\"$F\" --from binary a.txt /dev/stdout >> a.txt", 2, "",
                 "'a.txt' is the output too", Files{{"a.txt", "0a0b"}}},
        ShellUse{"input_emptied_by_the_shell_refused", Files{{"a.txt", "0a0b"}},
                 "\"$F\" a.txt > a.txt", 2, "", "'a.txt' is the output too", Files{{"a.txt", ""}}},
        ShellUse{"utf8_file_with_a_mark",
                 Files{{"in.txt", "\xEF\xBB\xBF"
                                  "0a0b"}},
                 "\"$F\" --lf in.txt", 0, kArrayLf, "",
                 Files{{"in.txt", "\xEF\xBB\xBF"
                                  "0a0b"}}},
        ShellUse{"utf16_big_endian_file", Files{{"in.txt", std::string("\xFE\xFF\0000\000a", 6)}},
                 "\"$F\" --utf16 --lf in.txt out.c", 0, "", "",
                 Files{{"in.txt", std::string("\xFE\xFF\0000\000a", 6)},
                       {"out.c",
                        [] {
                            // Each ASCII character of the expected array is followed by a zero
                            // byte, giving UTF-16 little-endian with no byte order mark for the
                            // one-byte array 0x0A.
                            std::string utf16;
                            for (const char c : std::string("const byte code[] = {\n\t0x0A\n};\n"))
                                utf16 += {c, '\0'};
                            return utf16;
                        }()}}},
        ShellUse{"missing_input_creates_nothing",
                 {},
                 "\"$F\" nothing.txt out.c",
                 2,
                 "",
                 "cannot open 'nothing.txt'",
                 {}},
        ShellUse{"missing_output_folder", Files{{"in.txt", "0a"}}, "\"$F\" in.txt no/out.c", 2, "",
                 "cannot create 'no/out.c': no such folder", Files{{"in.txt", "0a"}}},
        ShellUse{"dev_stdout_in_a_redirected_group",
                 {},
                 "{ echo BEFORE; printf 0a0b | \"$F\" --lf - /dev/stdout; echo AFTER; } > log.txt",
                 0,
                 "",
                 "",
                 Files{{"log.txt", "BEFORE\n" + kArrayLf + "AFTER\n"}}},
        ShellUse{"dev_stdout_refused_in_a_redirected_group",
                 {},
                 "{ echo BEFORE; " + kBadAfterFirstChunk +
                     " | \"$F\" - /dev/stdout; echo AFTER $?; } > log.txt",
                 0,
                 "",
                 "byte offset 300000",
                 Files{{"log.txt", "BEFORE\nAFTER 2\n"}}},
        ShellUse{"standard_output_refused_in_a_redirected_group",
                 {},
                 "{ echo BEFORE; " + kBadAfterFirstChunk + " | \"$F\"; echo AFTER $?; } > log.txt",
                 0,
                 "",
                 "byte offset 300000",
                 Files{{"log.txt", "BEFORE\nAFTER 2\n"}}},
        ShellUse{"dev_stderr_in_a_redirected_group",
                 {},
                 "{ echo BEFORE >&2; printf 0a0b | \"$F\" --lf - /dev/stderr; echo AFTER >&2; } "
                 "2> log.txt",
                 0,
                 "",
                 "",
                 Files{{"log.txt", "BEFORE\n" + kArrayLf + "AFTER\n"}}},
        ShellUse{"dev_fd_appended", kKeep, "printf 0a0b | \"$F\" --lf - /dev/fd/3 3>> keep.c", 0,
                 "", "", Files{{"keep.c", "keep me\n" + kArrayLf}}},
        ShellUse{"proc_self_fd_refused_keeps_the_file", kKeep,
                 kBadAfterFirstChunk + " | \"$F\" - /proc/self/fd/4 4>> keep.c", 2, "",
                 "byte offset 300000", kKeep},
        ShellUse{"closed_descriptor_refused",
                 {},
                 "printf 0a0b | \"$F\" - /dev/fd/5 5>&-",
                 2,
                 "",
                 "cannot write '/dev/fd/5': Bad file descriptor",
                 {}},
        ShellUse{"hard_linked_output_keeps_its_links",
                 Files{{"in.txt", "0a0b"}, {"out.c", "old\n"}},
                 "ln out.c other.c && \"$F\" --lf in.txt out.c && [ out.c -ef other.c ] && echo "
                 "linked",
                 0, "linked\n", "",
                 Files{{"in.txt", "0a0b"}, {"out.c", kArrayLf}, {"other.c", kArrayLf}}},
        ShellUse{"hard_linked_output_refused_stays_as_it_was", kOld,
                 "ln out.c other.c; printf 'AB\\377' | \"$F\" - out.c", 2, "", "byte offset 2",
                 Files{{"out.c", "old\n"}, {"other.c", "old\n"}}},
        ShellUse{"dangling_link_creates_its_target", Files{{"in.txt", "0a0b"}},
                 "ln -s target.c link.c && \"$F\" --lf in.txt link.c && [ -L link.c ] && echo link",
                 0, "link\n", "",
                 Files{{"in.txt", "0a0b"}, {"link.c", kArrayLf}, {"target.c", kArrayLf}}},
        // Written without a name until complete: even SIGKILL leaves no file behind.
        ShellUse{"killed_run_leaves_nothing_behind",
                 {},
                 "head -c 200000000 /dev/zero | \"$F\" --from binary - big.c & sleep 0.5; "
                 "kill -9 $!; wait; ls -A",
                 0,
                 "",
                 "",
                 {}},
        ShellUse{"help", {}, "\"$F\" --help", 0, cli::usage(), "", {}},
        ShellUse{"usage_error", {}, "\"$F\" a b c", 2, "", "too many files", {}},
        ShellUse{"version", {}, "\"$F\" --version", 0, cli::kVersionLine, "", {}},
        ShellUse{"binary_file_to_array", Files{{"in.bin", std::string("\n\0", 2)}},
                 "\"$F\" --from binary --lf in.bin out.c", 0, "", "",
                 Files{{"in.bin", std::string("\n\0", 2)},
                       {"out.c", "const byte code[] = {\n\t0x0A, 0x00\n};\n"}}},
        ShellUse{"binary_appended", kKeep,
                 "printf '\\n\\013' | \"$F\" --from binary --lf >> keep.c", 0, "", "",
                 Files{{"keep.c", "keep me\n" + kArrayLf}}},
        ShellUse{"dump_round_trip_through_pipes",
                 {},
                 "printf 'any bytes\\0\\377' | xxd | \"$F\" --from dump | \"$F\" --from dump "
                 "--to binary | od -A n -t x1",
                 0,
                 " 61 6e 79 20 62 79 74 65 73 00 ff\n",
                 "",
                 {}},
        ShellUse{"dump_refused_keeps_the_named_output", kOld,
                 "printf 'AB' | xxd | sed 's/41/43/' | \"$F\" --from dump - out.c", 2, "",
                 "line 1, column 52: expected xxd's dump", kOld},
        ShellUse{"dump_refused_keeps_the_appended_file", kKeep,
                 "printf '0x41, 0x4G' | \"$F\" --from dump >> keep.c", 2, "", "line 1, column 7",
                 kKeep},
        ShellUse{"dump_to_binary_refused_writes_nothing",
                 {},
                 "printf '41 42 4' | \"$F\" --from dump --to binary",
                 2,
                 "",
                 "line 1, column 7: expected bare hex pairs",
                 {}}),
    [](const auto &info) { return std::string(info.param.name); });

// One argument list the tool must reject before doing any work. message is the exact text after
// "hexloom-format: " on the first line of standard error.
struct UsageMistake {
    const char *name;
    std::vector<std::string> arguments;
    const char *message;
};

// Prints only the row's name in GoogleTest messages.
void PrintTo(const UsageMistake &u, std::ostream *os) {
    *os << u.name;
}

class UsageMistakes : public testing::TestWithParam<UsageMistake> {};

// A mistake costs one line that names it and one that says where help is, not
// the whole help text.
TEST_P(UsageMistakes, AreReportedInOneLineAndAHint) {
    // An empty folder, so a run that got past its argument checks would find none of the files
    // named.
    const TemporaryFolder folder;
    // The tool is run directly, without a shell, with only the row's arguments after its own path.
    std::vector<std::string> arguments{kTool};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    const Ran ran = Process(arguments, folder.path()).wait();
    // Standard error is compared whole: exactly the mistake's line and the hint line, with nothing
    // of the help text.
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.output, "");
    EXPECT_EQ(ran.errors, "hexloom-format: " + std::string(GetParam().message) +
                              "\nTry 'hexloom-format --help' for more information.\n");
}

// The rows show that a short option is reported by its long name ("-c" as --bytes-per-line) and
// that a count accepts the range of a 32-bit signed int.
INSTANTIATE_TEST_SUITE_P(
    Table, UsageMistakes,
    testing::Values(
        UsageMistake{"unknown_option", {"--upper"}, "unknown option '--upper'"},
        UsageMistake{"unknown_short_option", {"-x"}, "unknown option '-x'"},
        UsageMistake{"missing_value", {"-c"}, "--bytes-per-line needs a value"},
        UsageMistake{"not_a_number",
                     {"--bytes-per-line", "ten"},
                     "--bytes-per-line takes a whole number from -2147483648 to 2147483647, not "
                     "'ten'"},
        UsageMistake{
            "too_many_files", {"a", "b", "c"}, "too many files: 'c' after INPUT and OUTPUT"}),
    [](const auto &info) { return std::string(info.param.name); });

// One run in a folder where no new entry can be made. mine files are writable by the tool's user,
// theirs only readable.
struct LockedFolderUse {
    const char *name;
    Files mine;          // files the tool's user owns and may write
    Files theirs;        // files it may only read
    std::string command; // "$F" is hexloom-format, "$AS" runs it as that user
    // The status the shell ends with, which here is the tool's.
    int status;
    // Searched for in standard error; an empty one always matches.
    const char *message;
    // Every file in the folder afterwards, with its contents.
    Files after;
};

// Prints only the row's name in GoogleTest messages.
void PrintTo(const LockedFolderUse &l, std::ostream *os) {
    *os << l.name;
}

class InAFolderWeMayNotWrite : public testing::TestWithParam<LockedFolderUse> {};

// No temporary can be made beside a file in such a folder: the file is written
// in place, still only once the whole array is ready, and keeps its owner.
TEST_P(InAFolderWeMayNotWrite, AFileWeMayWriteIsWrittenInPlace) {
    const LockedFolderUse &use = GetParam();
    const TemporaryFolder folder;
    for (const auto &[name, contents] : use.mine)
        folder.write(name, contents);
    // Mode 0444 lets no one but root write the file. Root itself is set aside below by running the
    // tool as nobody.
    for (const auto &[name, contents] : use.theirs) {
        folder.write(name, contents);
        chmod((folder / name).c_str(), 0444);
    }
    // Root may write in any folder: the tool then runs as nobody, in root's folder.
    const bool asRoot = geteuid() == 0;
    // Empty when not root, so the unquoted $AS in a command expands to nothing. Otherwise it
    // switches user and group ids to 65534 and drops other groups.
    const std::string as = asRoot ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
    if (asRoot) {
        // The tool's path is passed as $0 rather than spliced into the inner script. The probe
        // checks that nobody can run the tool and write $TMPDIR, or /tmp when it is unset.
        const std::string probe = as + " sh -c 'test -x \"$0\" && test -w \"${TMPDIR:-/tmp}\"' '" +
                                  std::string(kTool) + "'";
        // A nonzero result skips the row rather than failing it; this also covers setpriv being
        // absent.
        if (std::system(probe.c_str()) != 0)
            GTEST_SKIP() << "nobody cannot run the tool from here, or has no temporary folder";
        // Only mine goes to nobody. The folder and theirs stay root's, so nobody may write mine
        // but add nothing beside it.
        for (const auto &[name, contents] : use.mine)
            ASSERT_EQ(chown((folder / name).c_str(), 65534, 65534), 0);
    }
    // As root, 0755 leaves the folder root's and closed to nobody's writes. As anyone else, 0555
    // takes write from the owner. Either way, no temporary can be created beside the output and no
    // name can be replaced.
    ASSERT_EQ(chmod(folder.path().c_str(), asRoot ? 0755 : 0555), 0);
    // Maps each name to its owner's uid. Comparing before and after shows that outputs were
    // written through their existing inode rather than made anew.
    const auto owners = [&] {
        std::map<std::string, uid_t> owner;
        for (const std::string &name : folder.names()) {
            // Zeroed first, so a name that cannot be stat'ed reads as owner 0.
            struct stat status {};
            stat((folder / name).c_str(), &status);
            owner[name] = status.st_uid;
        }
        return owner;
    };
    const auto ownersBefore = owners();
    // F and AS are set in single quotes. $AS is used unquoted so that setpriv and its options
    // split into words.
    const Ran ran = Process({"/bin/sh", "-c",
                             "F='" + std::string(kTool) + "'; AS='" + as + "'; " + use.command},
                            folder.path())
                        .wait();
    // Write is given back to the owner before the checks below, so the folder can be listed and
    // cleaned up again whatever the run did.
    chmod(folder.path().c_str(), 0700);
    EXPECT_EQ(ran.status, use.status) << ran.errors;
    EXPECT_NE(ran.errors.find(use.message), std::string::npos) << ran.errors;
    Files after;
    for (const std::string &name : folder.names())
        after[name] = folder.read(name);
    EXPECT_EQ(after, use.after);
    // For example, out.c handed to 65534 must still belong to 65534 after nobody has written it.
    EXPECT_EQ(owners(), ownersBefore);
}

// The files a locked-folder row starts with. Refused rows must leave the folder exactly so.
const Files kMine = {{"in.txt", "0a0b"}, {"out.c", "old\n"}};

// new_file_cannot_be_made shows that a new output needs a temporary beside it even when its input
// is fine. file_we_may_not_write_refused_first shows the open is tried before any conversion.
INSTANTIATE_TEST_SUITE_P(
    Table, InAFolderWeMayNotWrite,
    testing::Values(LockedFolderUse{"written_in_place",
                                    kMine,
                                    {},
                                    "$AS \"$F\" --lf in.txt out.c",
                                    0,
                                    "",
                                    Files{{"in.txt", "0a0b"}, {"out.c", kArrayLf}}},
                    LockedFolderUse{"refused_stays_as_it_was",
                                    kMine,
                                    {},
                                    kBadAfterFirstChunk + " | $AS \"$F\" - out.c",
                                    2,
                                    "byte offset 300000",
                                    kMine},
                    LockedFolderUse{"new_file_cannot_be_made",
                                    kMine,
                                    {},
                                    "$AS \"$F\" in.txt new.c",
                                    2,
                                    "cannot create a temporary file beside 'new.c'",
                                    kMine},
                    LockedFolderUse{"file_we_may_not_write_refused_first",
                                    {{"in.txt", "0a0b"}},
                                    {{"theirs.c", "old\n"}},
                                    "$AS \"$F\" in.txt theirs.c",
                                    2,
                                    "cannot open 'theirs.c': Permission denied",
                                    Files{{"in.txt", "0a0b"}, {"theirs.c", "old\n"}}}),
    [](const auto &info) { return std::string(info.param.name); });

// How the tool's output reaches out.c in an Interrupted case.
enum class Target {
    // out.c is given to the tool as its OUTPUT argument.
    Named,
    NamedHardLinked, // out.c has a second name, other.c
    Appending,       // standard output appends to out.c
    DevStdout,       // named /dev/stdout, which appends to out.c
    // Standard output shares its descriptor with the commands before and after
    // it, as in `{ echo BEFORE; hexloom-format; echo AFTER; } > out.c`.
    SharedStandardOutput,
    // As SharedStandardOutput, but the tool names /dev/stdout as OUTPUT.
    SharedDevStdout,
};

// One interruption: the signal sent once output has begun, and where that output goes.
struct Interruption {
    const char *name;
    // The run must end with status 128 + this signal.
    int signal;
    Target target;
};

// Prints only the row's name in GoogleTest messages.
void PrintTo(const Interruption &i, std::ostream *os) {
    *os << i.name;
}

class Interrupted : public testing::TestWithParam<Interruption> {};

// Stopped while the array is being written, hexloom-format dies of the signal
// and the file is as it was before.
TEST_P(Interrupted, LeavesTheFileAsItWas) {
    const Interruption &interruption = GetParam();
    const TemporaryFolder folder;
    // Every target starts from "old\n"; the shared targets overwrite it with BEFORE below.
    folder.write("out.c", "old\n");
    if (interruption.target == Target::NamedHardLinked) {
        // The second name is in names below, so it too must hold "old\n" at the end.
        ASSERT_EQ(link((folder / "out.c").c_str(), (folder / "other.c").c_str()), 0);
    }
    const bool shared = interruption.target == Target::SharedStandardOutput ||
                        interruption.target == Target::SharedDevStdout;
    // This stands in for the descriptor a shell group's redirection would give. -1 leaves standard
    // output to be caught by Process.
    int group = -1;
    if (shared) {
        // Opened without O_APPEND, so after BEFORE its offset is 7. The tool inherits this offset,
        // and AFTER must later land at offset 7 for the final check to hold.
        group = open((folder / "out.c").c_str(), O_WRONLY | O_TRUNC);
        ASSERT_GE(group, 0);
        ASSERT_EQ(::write(group, "BEFORE\n", 7), 7);
    }
    // The names before the run; any name left over afterwards, such as a temporary, fails the
    // check at the end.
    const std::set<std::string> names = folder.names();
    // The largest size before the run: 4 for "old\n", or 7 once BEFORE is written. A file counts
    // as grown only beyond this, so the starting contents never look like output.
    std::uintmax_t already = 0;
    for (const std::string &name : names)
        already = std::max(already, std::filesystem::file_size(folder.path() / name));
    // The tool's standard input. The test keeps the write end open, so after the digits the tool
    // waits for more instead of finishing.
    int dump[2];
    ASSERT_EQ(pipe(dump), 0);
    // A shell that redirects execs the tool, so that the signal goes to the tool
    // itself.
    std::vector<std::string> arguments;
    switch (interruption.target) {
    case Target::Named:
    case Target::NamedHardLinked:
        // Run directly, reading "-" (standard input) and writing out.c.
        arguments = {kTool, "-", "out.c"};
        break;
    case Target::Appending:
        // The tool's path arrives as $0, the argument after the script, so it is never spliced
        // into the script's text.
        arguments = {"/bin/sh", "-c", "exec \"$0\" >> out.c", kTool};
        break;
    case Target::DevStdout:
        // /dev/stdout names descriptor 1, which the shell has opened on out.c for appending.
        arguments = {"/bin/sh", "-c", "exec \"$0\" - /dev/stdout >> out.c", kTool};
        break;
    case Target::SharedStandardOutput:
        // With no file arguments, the tool reads standard input and writes standard output, which
        // here is group.
        arguments = {kTool};
        break;
    case Target::SharedDevStdout:
        arguments = {kTool, "-", "/dev/stdout"};
        break;
    }
    // The tool gets the pipe's read end as input and, for the shared targets, group as standard
    // output.
    Process tool(arguments, folder.path(), dump[0], group);
    // The read end now belongs to the child alone.
    close(dump[0]);
    // More than a chunk of digits: the first part of the array is written, and
    // the tool waits for the rest.
    const std::string digits(300'000, 'A');
    // A Linux pipe holds far less than this by default, so this single write returns only after
    // the tool has read most of the digits.
    ASSERT_EQ(::write(dump[1], digits.data(), digits.size()), ssize_t(digits.size()));
    // A file written in place gathers the array first in a file without a name,
    // seen only among the tool's descriptors (which may hold files of the test
    // runner's, with names).
    const auto grown = [&](const std::string &file, bool nameless) {
        struct stat status {};
        return stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
               (status.st_nlink == 0) == nameless && std::uintmax_t(status.st_size) > already;
    };
    // First looks for a named file in the folder that has grown, as when appending or writing
    // through a shared descriptor. Then it follows the entries of /proc/<pid>/fd, which stat
    // resolves to the open files, looking for a nameless one.
    const auto begun = [&] {
        for (const std::string &name : folder.names())
            if (grown(folder / name, false))
                return true;
        // The error_code form ends the loop quietly if the tool's /proc entry vanishes, instead of
        // throwing.
        std::error_code gone;
        for (std::filesystem::directory_iterator
                 descriptor("/proc/" + std::to_string(tool.pid()) + "/fd", gone),
             end;
             !gone && descriptor != end; descriptor.increment(gone))
            if (grown(descriptor->path(), true))
                return true;
        return false;
    };
    // Polls every 10 ms, up to 3000 times, which is about 30 seconds.
    for (int wait = 0; wait < 3000 && !begun(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Checked once more after the loop. A failure here does not stop the test, so the tool is
    // still signalled and reaped.
    EXPECT_TRUE(begun()) << "no output was ever written";
    // The signal lands while part of the array is written and the tool is waiting for input.
    kill(tool.pid(), interruption.signal);
    // The write end is closed only after the tool has ended, so the tool never sees end of input
    // and cannot finish on its own.
    const Ran ran = tool.wait();
    close(dump[1]);
    EXPECT_EQ(ran.status, 128 + interruption.signal) << ran.errors;
    // The same names as before: nothing left over, and neither out.c nor other.c removed.
    EXPECT_EQ(folder.names(), names);
    if (shared) {
        // The test now plays the group's next command through the same descriptor.
        // "BEFORE\nAFTER\n" holds only if the offset is back at 7 and no byte of the tool's output
        // remains after it.
        ASSERT_EQ(::write(group, "AFTER\n", 6), 6);
        close(group);
        EXPECT_EQ(folder.read("out.c"), "BEFORE\nAFTER\n");
        return;
    }
    // Every name, other.c included when it is a hard link, must still read "old\n".
    for (const std::string &name : names)
        EXPECT_EQ(folder.read(name), "old\n") << name;
}

// SIGPIPE and SIGHUP are tried only with a named output. The other targets are checked with SIGINT
// or SIGTERM.
INSTANTIATE_TEST_SUITE_P(
    Table, Interrupted,
    testing::Values(Interruption{"named_sigint", SIGINT, Target::Named},
                    Interruption{"named_sigterm", SIGTERM, Target::Named},
                    Interruption{"named_sighup", SIGHUP, Target::Named},
                    Interruption{"named_sigpipe", SIGPIPE, Target::Named},
                    Interruption{"appending_sigint", SIGINT, Target::Appending},
                    Interruption{"appending_sigterm", SIGTERM, Target::Appending},
                    Interruption{"hard_linked_sigint", SIGINT, Target::NamedHardLinked},
                    Interruption{"hard_linked_sigterm", SIGTERM, Target::NamedHardLinked},
                    Interruption{"dev_stdout_sigint", SIGINT, Target::DevStdout},
                    Interruption{"shared_standard_output_sigint", SIGINT,
                                 Target::SharedStandardOutput},
                    Interruption{"shared_dev_stdout_sigterm", SIGTERM, Target::SharedDevStdout}),
    [](const auto &info) { return std::string(info.param.name); });

// As '>' refuses a file its user may not write, though the folder would let the
// tool replace it.
TEST(ReadOnlyOutput, IsRefusedAsTheShellRefusesIt) {
    const TemporaryFolder folder;
    folder.write("in.txt", "0a0b");
    folder.write("out.c", "old\n");
    // Only the file is read-only; the folder stays writable by its owner, so the file could still
    // be replaced by a rename.
    ASSERT_EQ(chmod((folder / "out.c").c_str(), 0444), 0);
    // Root may write any file: the tool then runs as nobody, in nobody's folder.
    std::string as;
    // As root, the files and the folder are handed to nobody, so the folder allows a rename while
    // out.c itself stays unwritable.
    if (geteuid() == 0) {
        as = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        // The empty name stands for the folder itself.
        for (const char *name : {"", "in.txt", "out.c"})
            ASSERT_EQ(chown((folder / name).c_str(), 65534, 65534), 0);
        // Skipped, not failed, when nobody cannot run the tool's path.
        if (std::system((as + "test -x '" + std::string(kTool) + "'").c_str()) != 0)
            GTEST_SKIP() << "nobody cannot run the tool from here";
    }
    // The shell's own '>' on out.c, run with the same prefix, as the baseline the tool must match.
    const Ran shell =
        Process({"/bin/sh", "-c", as + "sh -c 'echo x > out.c'"}, folder.path()).wait();
    // The tool runs with the same prefix, with the folder and out.c as they were for the shell.
    const Ran ran =
        Process({"/bin/sh", "-c", as + "'" + std::string(kTool) + "' in.txt out.c"}, folder.path())
            .wait();
    // The shell must have refused, or the comparison below would show nothing.
    EXPECT_NE(shell.status, 0);
    EXPECT_EQ(ran.status, 2);
    EXPECT_NE(ran.errors.find("cannot open 'out.c': Permission denied"), std::string::npos)
        << ran.errors;
    // The refusal leaves out.c's contents untouched.
    EXPECT_EQ(folder.read("out.c"), "old\n");
}

} // namespace
