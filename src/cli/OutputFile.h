// Where the array goes, and how a failed run takes back what it wrote.
//
// Standard output is written as the shell opened it. On a failure, a regular
// file is cut back to the length it had: what an appending run added goes, what
// was there before stays. /dev/stdout, /dev/fd/N and the like name a descriptor
// the process already has, and are written through it in the same way.
//
// A named regular file is written beside itself into a temporary file, without a
// name where the file system allows, and replaces the file only once complete, so
// an error or a signal leaves it as it was. Replacing would break a file's other links, or give it
// our owner or group in place of its own, and needs a folder we may write to: such a file is
// written in place instead, from a nameless copy of the array made first, once the array is
// complete. A named device or pipe is written as it stands.
#pragma once

#include <optional>
#include <string>

#include <sys/types.h>

namespace cli {

class OutputFile {
public:
    static constexpr int kStandardOutput = 1;

    // Standard output, or `fd` in its place.
    explicit OutputFile(int fd = kStandardOutput);
    // A named file. Throws std::runtime_error, with the reason, when it cannot be
    // created or written.
    explicit OutputFile(const std::string &path);
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    int fd() const { return fd_; }
    // For messages: "standard output" or the name in quotes.
    const std::string &name() const { return name_; }

    // Makes the output final; returns why that failed, if it did.
    [[nodiscard]] std::optional<std::string> commit();
    // Takes back what this run wrote, as far as it can; returns a warning when
    // part of the array stays behind in a file.
    [[nodiscard]] std::optional<std::string> abandon();

private:
    // Writes to `fd` as it stands, and notes what a failure cuts a regular file
    // back to.
    void useDescriptor(int fd);
    // Opens the target for writing at commit and the array's copy elsewhere when
    // the temporary beside it could not be made; throws when either fails.
    void prepareInPlace();
    [[nodiscard]] std::optional<std::string> copyIntoTarget();
    // Closes a descriptor this object opened; false when the close reports an error.
    bool closeOwnDescriptor();
    // Closes and removes the temporary file, if there is one.
    void discardTemporary();

    int fd_ = -1;
    bool ownsFd_ = false;
    std::string name_;
    // A named regular file: the file replaced, and the temporary written instead
    // while it has a name.
    std::string target_;
    std::string temporary_;
    // The temporary has no name yet: `temporary_` is the pattern it is named by.
    bool nameless_ = false;
    // Written in place: the target, opened at the start so that a file we may not
    // write is refused before the work.
    int targetFd_ = -1;
    // A regular standard output: where this run's bytes start, and the length to
    // cut back to (its length at start or, if that is further, the start).
    off_t start_ = -1;
    off_t keep_ = -1;
    bool finished_ = false;
};

} // namespace cli
