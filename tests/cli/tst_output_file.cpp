#include "OutputFile.h"
#include "SignalCleanup.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string kArray = "const byte code[] = {\r\n\t0xAB\r\n};\r\n";

void writeText(int fd, const std::string &text) {
    ASSERT_EQ(::write(fd, text.data(), text.size()), ssize_t(text.size()));
}

// Standard output as the shell opened it: `>`, `>>` or `1<>`, sometimes after
// other commands of a group wrote to it.
struct Redirection {
    const char *name;
    int flags;
    std::string before;       // the file's contents when the shell opens it
    std::string writtenFirst; // by an earlier command on the same descriptor
    bool atEnd;               // the descriptor's offset set to the end first
    std::string afterFailure; // once this run's part is taken back
    bool warned;
};

void PrintTo(const Redirection &r, std::ostream *os) {
    *os << r.name;
}

class StandardOutputTakesBack : public testing::TestWithParam<Redirection> {};

TEST_P(StandardOutputTakesBack, OnlyWhatThisRunWrote) {
    const Redirection &r = GetParam();
    const TemporaryFolder folder;
    folder.write("keep.c", r.before);
    const int fd = open((folder / "keep.c").c_str(), r.flags);
    ASSERT_GE(fd, 0);
    writeText(fd, r.writtenFirst);
    if (r.atEnd)
        lseek(fd, 0, SEEK_END);
    {
        cli::OutputFile output(fd);
        writeText(output.fd(), kArray);
        EXPECT_EQ(output.abandon().has_value(), r.warned);
    }
    close(fd);
    EXPECT_EQ(folder.read("keep.c"), r.afterFailure);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StandardOutputTakesBack,
    testing::Values(Redirection{"append_to_non_empty", O_WRONLY | O_APPEND, "keep me\n", "", false,
                                "keep me\n", false},
                    Redirection{"append_after_earlier_output", O_WRONLY | O_APPEND, "keep me\n",
                                "and me\n", false, "keep me\nand me\n", false},
                    Redirection{"truncated_by_the_shell", O_WRONLY | O_TRUNC, "old\n", "", false,
                                "", false},
                    Redirection{"after_earlier_output", O_WRONLY | O_TRUNC, "old\n", "header\n",
                                false, "header\n", false},
                    Redirection{"read_write_at_end", O_RDWR, "0123", "", true, "0123", false},
                    Redirection{"read_write_over_longer_file", O_RDWR, std::string(100, '-'), "",
                                false, kArray + std::string(100 - kArray.size(), '-'), true},
                    Redirection{"read_write_past_the_end", O_RDWR, "0123", "", false,
                                kArray.substr(0, 4), true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(StandardOutput, CommitKeepsEverything) {
    const TemporaryFolder folder;
    folder.write("keep.c", "keep me\n");
    const int fd = open((folder / "keep.c").c_str(), O_WRONLY | O_APPEND);
    {
        cli::OutputFile output(fd);
        writeText(output.fd(), kArray);
        EXPECT_FALSE(output.commit());
    }
    EXPECT_GE(fcntl(fd, F_GETFD), 0) << "standard output stays open for the process";
    close(fd);
    EXPECT_EQ(folder.read("keep.c"), "keep me\n" + kArray);
}

struct NamedOutput {
    const char *name;
    bool exists;
    bool complete;
};

void PrintTo(const NamedOutput &n, std::ostream *os) {
    *os << n.name;
}

class NamedOutputFile : public testing::TestWithParam<NamedOutput> {};

// The file is only ever the old one or the complete new one, and nothing is
// left beside it.
TEST_P(NamedOutputFile, IsReplacedOnlyWhenComplete) {
    const TemporaryFolder folder;
    if (GetParam().exists) {
        folder.write("array.c", "old\n");
        chmod((folder / "array.c").c_str(), 0640);
    }
    {
        cli::OutputFile output(folder / "array.c");
        EXPECT_EQ(output.name(), "'" + folder / "array.c" + "'");
        writeText(output.fd(), kArray);
        EXPECT_EQ(folder.read("array.c"), GetParam().exists ? "old\n" : "");
        // The array is written into a file without a name until it is complete.
        EXPECT_EQ(folder.names().size(), GetParam().exists ? 1u : 0u) << "a temporary beside it";
        if (GetParam().complete)
            EXPECT_FALSE(output.commit());
        else
            EXPECT_FALSE(output.abandon());
    }
    if (!GetParam().complete && !GetParam().exists) {
        EXPECT_EQ(folder.names(), std::set<std::string>{});
        return;
    }
    EXPECT_EQ(folder.names(), std::set<std::string>{"array.c"});
    EXPECT_EQ(folder.read("array.c"), GetParam().complete ? kArray : "old\n");
    struct stat status {};
    stat((folder / "array.c").c_str(), &status);
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(status.st_mode & 0777, GetParam().exists ? 0640u : 0666u & ~mask);
}

INSTANTIATE_TEST_SUITE_P(Table, NamedOutputFile,
                         testing::Values(NamedOutput{"replaced", true, true},
                                         NamedOutput{"kept", true, false},
                                         NamedOutput{"created", false, true},
                                         NamedOutput{"never_created", false, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// An exception on the way leaves no temporary behind either.
TEST(NamedOutputFile, LeftWithoutCommitIsAbandoned) {
    const TemporaryFolder folder;
    folder.write("array.c", "old\n");
    {
        cli::OutputFile output(folder / "array.c");
        writeText(output.fd(), kArray);
    }
    EXPECT_EQ(folder.names(), std::set<std::string>{"array.c"});
    EXPECT_EQ(folder.read("array.c"), "old\n");
}

TEST(NamedOutputFile, ThroughALinkReplacesTheFileItNames) {
    const TemporaryFolder folder;
    folder.write("array.c", "old\n");
    std::filesystem::create_symlink("array.c", folder.path() / "link.c");
    {
        cli::OutputFile output(folder / "link.c");
        writeText(output.fd(), kArray);
        EXPECT_FALSE(output.commit());
    }
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "link.c"));
    EXPECT_EQ(folder.read("array.c"), kArray);
    EXPECT_EQ(folder.names(), (std::set<std::string>{"array.c", "link.c"}));
}

// A pipe or a device is no file to replace: it is written as it stands.
TEST(NamedOutputFile, PipeIsWrittenAsItStands) {
    const TemporaryFolder folder;
    const std::string fifo = folder / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] {
        std::ifstream in(fifo, std::ios::binary);
        received.assign(std::istreambuf_iterator<char>(in), {});
    });
    {
        cli::OutputFile output(fifo);
        writeText(output.fd(), kArray);
        EXPECT_FALSE(output.commit());
    }
    reader.join();
    EXPECT_EQ(received, kArray);
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_EQ(folder.names(), std::set<std::string>{"fifo"});
}

TEST(NamedOutputFile, MissingFolderIsReported) {
    const TemporaryFolder folder;
    try {
        cli::OutputFile output(folder / "no/array.c");
        FAIL() << "created";
    } catch (const std::runtime_error &error) {
        EXPECT_EQ(std::string(error.what()),
                  "cannot create '" + folder / "no/array.c" + "': no such folder");
    }
}

struct stat statusOf(const std::string &path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status;
}

// Points TMPDIR at a folder of the test's while it lives, to see what is left there.
class TemporaryFilesIn {
public:
    explicit TemporaryFilesIn(const TemporaryFolder &folder) {
        if (const char *old = std::getenv("TMPDIR"))
            old_ = old;
        setenv("TMPDIR", folder.path().c_str(), 1);
    }
    ~TemporaryFilesIn() {
        if (old_)
            setenv("TMPDIR", old_->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    TemporaryFilesIn(const TemporaryFilesIn &) = delete;
    TemporaryFilesIn &operator=(const TemporaryFilesIn &) = delete;

private:
    std::optional<std::string> old_;
};

// What a named output file has that replacing it could lose.
enum class Arrangement {
    Plain,
    HardLinked,
    OtherOwner,
    OtherGroup,
    // One byte short of the file system's limit: the temporary's longer name beside
    // it cannot be made.
    LongName,
};

struct KeptFile {
    const char *name;
    Arrangement arrangement;
    bool complete;
    bool replaced; // a new file takes the name, rather than the old one being written
};

void PrintTo(const KeptFile &k, std::ostream *os) {
    *os << k.name;
}

// A signal that comes while the complete array is put in place waits for it,
// and then no longer stops the run: the file holds the new array, and exit
// status 0 says so. In a child, for the signal would end the test otherwise.
TEST(NamedOutputFile, SignalDuringCommitIsForgottenOnceItIsInPlace) {
    for (const bool hardLinked : {false, true}) {
        const TemporaryFolder folder;
        folder.write("array.c", "old\n");
        if (hardLinked) {
            ASSERT_EQ(link((folder / "array.c").c_str(), (folder / "other.c").c_str()), 0);
        }
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            cli::signalCleanup::install();
            cli::OutputFile output(folder / "array.c");
            writeText(output.fd(), kArray);
            sigset_t interrupt;
            sigemptyset(&interrupt);
            sigaddset(&interrupt, SIGINT);
            sigprocmask(SIG_BLOCK, &interrupt, nullptr);
            raise(SIGINT); // pending as the commit starts
            const bool committed = !output.commit();
            sigprocmask(SIG_UNBLOCK, &interrupt, nullptr);
            _exit(committed ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "hard linked: " << hardLinked;
        EXPECT_EQ(folder.read("array.c"), kArray);
    }
}

class NamedOutputKeeps : public testing::TestWithParam<KeptFile> {};

// Whether replaced or written in place, the file keeps its other names, owner,
// group and permissions, is only ever the old or the complete new array, and
// nothing is left beside it or among the temporary files.
TEST_P(NamedOutputKeeps, LinksOwnerAndGroup) {
    const KeptFile &k = GetParam();
    if ((k.arrangement == Arrangement::OtherOwner || k.arrangement == Arrangement::OtherGroup) &&
        geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another owner or group";
    const TemporaryFolder folder;
    const std::string name =
        k.arrangement == Arrangement::LongName ? std::string(254, 'a') : "array.c";
    const std::string path = folder / name;
    folder.write(name, "old\n");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    if (k.arrangement == Arrangement::HardLinked) {
        ASSERT_EQ(link(path.c_str(), (folder / "other.c").c_str()), 0);
    } else if (k.arrangement == Arrangement::OtherOwner) {
        ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    } else if (k.arrangement == Arrangement::OtherGroup) {
        ASSERT_EQ(chown(path.c_str(), uid_t(-1), 65534), 0);
    }
    const struct stat before = statusOf(path);
    const std::set<std::string> names = folder.names();
    const TemporaryFolder staging;
    {
        const TemporaryFilesIn temporaryFiles(staging);
        cli::OutputFile output(path);
        writeText(output.fd(), kArray);
        EXPECT_EQ(folder.read(name), "old\n");
        if (!k.replaced) {
            EXPECT_EQ(folder.names(), names) << "a temporary beside it";
        }
        EXPECT_EQ(staging.names(), std::set<std::string>{}) << "a temporary left with a name";
        if (k.complete)
            EXPECT_FALSE(output.commit());
        else
            EXPECT_FALSE(output.abandon());
    }
    const std::string expected = k.complete ? kArray : "old\n";
    EXPECT_EQ(folder.read(name), expected);
    if (k.arrangement == Arrangement::HardLinked) {
        EXPECT_EQ(folder.read("other.c"), expected);
    }
    EXPECT_EQ(folder.names(), names);
    const struct stat after = statusOf(path);
    EXPECT_EQ(after.st_ino != before.st_ino, k.replaced && k.complete);
    EXPECT_EQ(after.st_nlink, before.st_nlink);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NamedOutputKeeps,
    testing::Values(KeptFile{"plain_replaced", Arrangement::Plain, true, true},
                    KeptFile{"other_group_replaced", Arrangement::OtherGroup, true, true},
                    KeptFile{"other_group_kept", Arrangement::OtherGroup, false, true},
                    KeptFile{"hard_linked_written_in_place", Arrangement::HardLinked, true, false},
                    KeptFile{"hard_linked_kept", Arrangement::HardLinked, false, false},
                    KeptFile{"other_owner_written_in_place", Arrangement::OtherOwner, true, false},
                    KeptFile{"other_owner_kept", Arrangement::OtherOwner, false, false},
                    KeptFile{"no_room_beside_written_in_place", Arrangement::LongName, true, false},
                    KeptFile{"no_room_beside_kept", Arrangement::LongName, false, false}),
    [](const auto &info) { return std::string(info.param.name); });

// A name for a descriptor of the process's own, as a user would give it.
struct DescriptorName {
    const char *name;
    std::string (*path)(int fd);
    bool throughLink; // a link of the user's to that name
    bool complete;
};

void PrintTo(const DescriptorName &d, std::ostream *os) {
    *os << d.name;
}

class NamedDescriptor : public testing::TestWithParam<DescriptorName> {};

// The descriptor is written as standard output is: no file replaces the one
// behind it, what others wrote through it stays, and a failure takes back only
// this run's part.
TEST_P(NamedDescriptor, IsWrittenThroughTheDescriptor) {
    const DescriptorName &d = GetParam();
    const TemporaryFolder folder;
    const TemporaryFolder links;
    folder.write("log.txt", "keep me\n");
    const int fd = open((folder / "log.txt").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    std::string path = d.path(fd);
    if (d.throughLink) {
        std::filesystem::create_symlink(path, links / "out.c");
        path = links / "out.c";
    }
    const ino_t inode = statusOf(folder / "log.txt").st_ino;
    {
        cli::OutputFile output(path);
        EXPECT_EQ(output.fd(), fd);
        EXPECT_EQ(output.name(), "'" + path + "'");
        writeText(output.fd(), kArray);
        if (d.complete)
            EXPECT_FALSE(output.commit());
        else
            EXPECT_FALSE(output.abandon());
    }
    EXPECT_GE(fcntl(fd, F_GETFD), 0) << "the descriptor stays open for the process";
    close(fd);
    EXPECT_EQ(folder.names(), std::set<std::string>{"log.txt"});
    EXPECT_EQ(statusOf(folder / "log.txt").st_ino, inode);
    EXPECT_EQ(folder.read("log.txt"), d.complete ? "keep me\n" + kArray : "keep me\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, NamedDescriptor,
    testing::Values(
        DescriptorName{"dev_fd_written", [](int fd) { return "/dev/fd/" + std::to_string(fd); },
                       false, true},
        DescriptorName{"dev_fd_taken_back", [](int fd) { return "/dev/fd/" + std::to_string(fd); },
                       false, false},
        DescriptorName{"proc_self_fd_taken_back",
                       [](int fd) { return "/proc/self/fd/" + std::to_string(fd); }, false, false},
        DescriptorName{"proc_pid_fd_written",
                       [](int fd) {
                           return "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(fd);
                       },
                       false, true},
        DescriptorName{"link_to_dev_fd_written",
                       [](int fd) { return "/dev/fd/" + std::to_string(fd); }, true, true},
        DescriptorName{"link_to_dev_fd_taken_back",
                       [](int fd) { return "/dev/fd/" + std::to_string(fd); }, true, false}),
    [](const auto &info) { return std::string(info.param.name); });

struct UnwritableDescriptor {
    const char *name;
    int flags; // how it is opened, or -1 for a number no descriptor has
};

void PrintTo(const UnwritableDescriptor &u, std::ostream *os) {
    *os << u.name;
}

class NamedDescriptorRefused : public testing::TestWithParam<UnwritableDescriptor> {};

TEST_P(NamedDescriptorRefused, BeforeAnythingIsWritten) {
    const TemporaryFolder folder;
    folder.write("in.txt", "0a0b");
    const int fd =
        open((folder / "in.txt").c_str(), GetParam().flags < 0 ? O_RDONLY : GetParam().flags);
    ASSERT_GE(fd, 0);
    if (GetParam().flags < 0)
        close(fd);
    const std::string path = "/dev/fd/" + std::to_string(fd);
    try {
        cli::OutputFile output(path);
        FAIL() << "opened";
    } catch (const std::runtime_error &error) {
        EXPECT_EQ(std::string(error.what()), "cannot write '" + path + "': Bad file descriptor");
    }
    if (GetParam().flags >= 0)
        close(fd);
    EXPECT_EQ(folder.read("in.txt"), "0a0b");
}

INSTANTIATE_TEST_SUITE_P(Table, NamedDescriptorRefused,
                         testing::Values(UnwritableDescriptor{"closed", -1},
                                         UnwritableDescriptor{"read_only", O_RDONLY}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
