#include "OutputFile.h"

#include "OpenFlags.h"
#include "SignalCleanup.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

namespace cli {

namespace {

std::string quoted(const std::string &path) {
    return "'" + path + "'";
}

std::runtime_error systemError(const std::string &what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

bool writeAll(int fd, const char *data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

#ifdef _WIN32
// Windows has no names for a process's own descriptors.
std::optional<int> descriptorNamed(const std::string &) {
    return std::nullopt;
}

bool writableDescriptor(int) {
    return true;
}

// Links are rare on Windows and need rights to make: the path is taken as it is.
std::string followLink(const std::string &path) {
    return path;
}

// Windows' rename() refuses to replace a file.
int replaceFile(const char *from, const char *to) {
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    errno = EACCES;
    return -1;
}

int createTemporary(std::string &pattern) {
    const int fd = mkstemp(pattern.data());
    // The array's CR LF must reach the file as written.
    if (fd >= 0)
        _setmode(fd, _O_BINARY);
    return fd;
}

bool syncFile(int fd) {
    return _commit(fd) == 0;
}

// Windows' stat shows neither links nor owners that replacing would lose.
bool replacingKeeps(const struct stat &, int) {
    return true;
}

bool reserveSpace(int, off_t) {
    return true;
}
#else
std::optional<int> descriptorNumber(const std::string &digits) {
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != digits.npos)
        return std::nullopt;
    return std::stoi(digits);
}

// The descriptor `path` reaches when it is /dev/stdout or the like, or a link to
// one. Opened, such a name would reach the file behind the descriptor, and a
// temporary renamed over that file would drop what others wrote through the same
// descriptor, as the other commands of a redirected group do.
std::optional<int> descriptorNamed(std::string path) {
    const std::string folders[] = {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/",
                                   "/proc/" + std::to_string(getpid()) + "/fd/"};
    for (int links = 0; links < 40; ++links) { // the system's own limit on a chain of links
        if (path == "/dev/stdin")
            return 0;
        if (path == "/dev/stdout")
            return 1;
        if (path == "/dev/stderr")
            return 2;
        for (const std::string &folder : folders)
            if (path.compare(0, folder.size(), folder) == 0)
                return descriptorNumber(path.substr(folder.size()));
        char target[PATH_MAX];
        const ssize_t length = readlink(path.c_str(), target, sizeof target);
        if (length <= 0 || length == ssize_t(sizeof target))
            return std::nullopt;
        const std::string next(target, std::size_t(length));
        path = next[0] == '/' ? next : path.substr(0, path.rfind('/') + 1) + next;
    }
    return std::nullopt;
}

bool writableDescriptor(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0)
        return false;
    if ((flags & O_ACCMODE) == O_RDONLY) {
        errno = EBADF;
        return false;
    }
    return true;
}

// A link is followed, so that the file it names is replaced and the link stays;
// a link to no file yet leads to the name where the file is made, as '>' makes it.
std::string followLink(std::string path) {
    for (int links = 0; links < 40; ++links) { // the system's own limit on a chain of links
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        char target[PATH_MAX];
        const ssize_t length = readlink(path.c_str(), target, sizeof target);
        if (length <= 0 || length == ssize_t(sizeof target))
            return path;
        const std::string next(target, std::size_t(length));
        path = next[0] == '/' ? next : path.substr(0, path.rfind('/') + 1) + next;
    }
    return path;
}

mode_t newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

int replaceFile(const char *from, const char *to) {
    return rename(from, to);
}

int createTemporary(std::string &pattern) {
    return mkostemp(pattern.data(), O_CLOEXEC);
}

// A file in `folder` without a name, so that however the run ends, even by
// SIGKILL, nothing is left behind; -1 where the file system cannot make one.
int createNameless(const std::string &folder) {
    return open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

// Gives a nameless file the name `pattern`, its X's made unique.
bool nameNameless(int fd, std::string &pattern) {
    const std::string descriptor = "/proc/self/fd/" + std::to_string(fd);
    const std::size_t unique = pattern.rfind("XXXXXX");
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        char suffix[8];
        std::snprintf(suffix, sizeof suffix, "%06x",
                      (unsigned(getpid()) * 2654435761u + attempt * 40503u) & 0xFFFFFF);
        pattern.replace(unique, 6, suffix);
        if (linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, pattern.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            return false;
        pattern.replace(unique, 6, "XXXXXX");
    }
    return false;
}

bool syncFile(int fd) {
    return fsync(fd) == 0;
}

// Whether `temporary`, renamed over `old`, changes nothing but the contents: no
// other name of the file loses it, and owner and group stay. The group is given
// to the temporary when we may.
bool replacingKeeps(const struct stat &old, int temporary) {
    struct stat made {};
    return old.st_nlink == 1 && old.st_uid == geteuid() && fstat(temporary, &made) == 0 &&
           (made.st_gid == old.st_gid || fchown(temporary, uid_t(-1), old.st_gid) == 0);
}

// Room for the whole array before the old contents are touched, so that a full
// disc leaves them as they were. A file system that cannot reserve is written all
// the same.
bool reserveSpace(int fd, off_t length) {
    const int error = length > 0 ? posix_fallocate(fd, 0, length) : 0;
    if (error == ENOSPC || error == EDQUOT || error == EFBIG) {
        errno = error;
        return false;
    }
    return true;
}
#endif

} // namespace

OutputFile::OutputFile(int fd)
    : name_("standard output") {
    useDescriptor(fd);
}

void OutputFile::useDescriptor(int fd) {
    fd_ = fd;
    struct stat status {};
    if (fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode))
        return;
#ifdef _WIN32
    // Windows cannot tell whether a descriptor appends: the cut is made from where
    // the output stood.
    start_ = lseek(fd_, 0, SEEK_CUR);
#else
    // An appending descriptor writes at the end whatever its offset says.
    const int flags = fcntl(fd_, F_GETFL);
    start_ = flags >= 0 && (flags & O_APPEND) ? status.st_size : lseek(fd_, 0, SEEK_CUR);
#endif
    if (start_ < 0)
        return;
    keep_ = std::max(start_, status.st_size);
    signalCleanup::truncateFile(fd_, keep_);
}

OutputFile::OutputFile(const std::string &path)
    : name_(quoted(path)) {
    if (const auto fd = descriptorNamed(path)) {
        if (!writableDescriptor(*fd))
            throw systemError("cannot write " + name_);
        useDescriptor(*fd);
        return;
    }
    target_ = followLink(path);
    struct stat status {};
    const bool exists = stat(target_.c_str(), &status) == 0;
    if (exists && !S_ISREG(status.st_mode)) {
        fd_ = open(target_.c_str(), O_WRONLY | kOpenFlags);
        if (fd_ < 0)
            throw systemError("cannot open " + name_);
        ownsFd_ = true;
        return;
    }
#ifdef _WIN32
    const std::size_t folderEnd = target_.find_last_of("/\\:") + 1; // 0 without a folder
#else
    const std::size_t folderEnd = target_.rfind('/') + 1; // 0 when there is no slash
#endif
    temporary_ = target_.substr(0, folderEnd) + "." + target_.substr(folderEnd) + ".XXXXXX";
#ifndef _WIN32
    // The shell's '>' refuses a file the user may not write, though it could be replaced.
    if (exists && faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0)
        throw systemError("cannot open " + name_);
    // The name it takes at the end must fit the folder; else the file is written in place.
    const long longestName =
        pathconf(folderEnd == 0 ? "." : target_.substr(0, folderEnd).c_str(), _PC_NAME_MAX);
    const bool nameFits =
        temporary_.size() - folderEnd <= std::size_t(longestName > 0 ? longestName : 255);
    fd_ = nameFits ? createNameless(target_.substr(0, folderEnd)) : -1;
    if (fd_ >= 0) {
        nameless_ = true;
        ownsFd_ = true;
        if (exists && !replacingKeeps(status, fd_)) {
            closeOwnDescriptor();
            nameless_ = false;
            temporary_.clear();
            prepareInPlace();
            return;
        }
        if (fchmod(fd_, exists ? status.st_mode & 07777 : newFileMode()) != 0) {
            const auto error = systemError("cannot set the permissions of a file beside " + name_);
            (void)abandon();
            throw error;
        }
        return;
    }
#endif
    fd_ = createTemporary(temporary_);
    if (fd_ < 0) {
        if (!exists && errno == ENOENT)
            throw std::runtime_error("cannot create " + name_ + ": no such folder");
        if (!exists)
            throw systemError("cannot create a temporary file beside " + name_);
        temporary_.clear();
        prepareInPlace();
        return;
    }
    ownsFd_ = true;
    signalCleanup::removeFile(temporary_.c_str());
    if (exists && !replacingKeeps(status, fd_)) {
        prepareInPlace();
        return;
    }
#ifndef _WIN32
    if (fchmod(fd_, exists ? status.st_mode & 07777 : newFileMode()) != 0) {
        const auto error = systemError("cannot set the permissions of a file beside " + name_);
        (void)abandon();
        throw error;
    }
#endif
}

void OutputFile::prepareInPlace() {
    targetFd_ = open(target_.c_str(), O_WRONLY | kOpenFlags);
    if (targetFd_ < 0) {
        const auto error = systemError("cannot open " + name_);
        (void)abandon();
        throw error;
    }
    if (fd_ < 0) {
        std::error_code failure;
        const std::filesystem::path folder = std::filesystem::temp_directory_path(failure);
        temporary_ = (folder / "hexloom-format-XXXXXX").string();
        fd_ = failure ? -1 : createTemporary(temporary_);
        if (fd_ < 0) {
            if (failure)
                errno = failure.value();
            const auto error = systemError("cannot create a temporary file for " + name_);
            temporary_.clear();
            (void)abandon();
            throw error;
        }
        ownsFd_ = true;
        signalCleanup::removeFile(temporary_.c_str());
    }
#ifndef _WIN32
    // Read back through its descriptor only, the copy needs no name: without one,
    // nothing is left behind however the run ends.
    const signalCleanup::Deferred deferred;
    unlink(temporary_.c_str());
    temporary_.clear();
    signalCleanup::clear();
#endif
}

OutputFile::~OutputFile() {
    if (!finished_)
        (void)abandon();
}

bool OutputFile::closeOwnDescriptor() {
    if (!ownsFd_ || fd_ < 0)
        return true;
    const bool closed = close(fd_) == 0;
    fd_ = -1;
    return closed;
}

void OutputFile::discardTemporary() {
    closeOwnDescriptor();
    if (!temporary_.empty()) {
        const signalCleanup::Deferred deferred;
        unlink(temporary_.c_str());
        temporary_.clear();
    }
    signalCleanup::clear();
}

std::optional<std::string> OutputFile::commit() {
    finished_ = true;
    if (targetFd_ >= 0)
        return copyIntoTarget();
    if (temporary_.empty()) {
        signalCleanup::clear();
        if (!closeOwnDescriptor())
            return "cannot write " + name_ + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // On disk before it takes the file's name, so that a crash leaves the old file.
    if (!syncFile(fd_)) {
        std::string error = "cannot write " + name_ + ": " + std::strerror(errno);
        (void)abandon();
        return error;
    }
    signalCleanup::Deferred deferred;
#ifndef _WIN32
    // The nameless file is named only for the instant of the rename, while a
    // signal waits.
    if (nameless_) {
        nameless_ = false;
        if (!nameNameless(fd_, temporary_)) {
            std::string error = "cannot write " + name_ + ": " + std::strerror(errno);
            temporary_.clear();
            (void)abandon();
            return error;
        }
        signalCleanup::removeFile(temporary_.c_str());
    }
#endif
    if (!closeOwnDescriptor()) {
        std::string error = "cannot write " + name_ + ": " + std::strerror(errno);
        (void)abandon();
        return error;
    }
    if (replaceFile(temporary_.c_str(), target_.c_str()) != 0) {
        std::string error = "cannot replace " + name_ + ": " + std::strerror(errno);
        (void)abandon();
        return error;
    }
    signalCleanup::clear();
    deferred.forget();
    return std::nullopt;
}

std::optional<std::string> OutputFile::copyIntoTarget() {
    struct stat staged {};
    if (fstat(fd_, &staged) != 0 || lseek(fd_, 0, SEEK_SET) != 0 ||
        !reserveSpace(targetFd_, staged.st_size)) {
        std::string error = "cannot write " + name_ + ": " + std::strerror(errno);
        (void)abandon();
        return error;
    }
    bool copied = true;
    int reason = 0;
    {
        // The old contents go from here on: a signal waits until the file holds
        // the whole array.
        signalCleanup::Deferred deferred;
        std::vector<char> buffer(1 << 20);
        for (ssize_t got; copied && (got = read(fd_, buffer.data(), buffer.size())) != 0;)
            copied =
                got > 0 ? writeAll(targetFd_, buffer.data(), std::size_t(got)) : errno == EINTR;
        // Written over rather than truncated first, so that the reserved room stays
        // the file's; the end of longer old contents is cut off last.
        copied = copied && ftruncate(targetFd_, staged.st_size) == 0 && syncFile(targetFd_);
        if (!copied)
            reason = errno;
        if (close(targetFd_) != 0 && copied) {
            copied = false;
            reason = errno;
        }
        targetFd_ = -1;
        if (copied)
            deferred.forget();
    }
    if (!copied) {
        std::string error =
            "cannot write " + name_ + ": " + std::strerror(reason) + "; it holds part of the array";
        discardTemporary();
        return error;
    }
    discardTemporary();
    return std::nullopt;
}

std::optional<std::string> OutputFile::abandon() {
    finished_ = true;
    if (targetFd_ >= 0) {
        close(targetFd_);
        targetFd_ = -1;
    }
    if (!temporary_.empty()) {
        if (nameless_)
            temporary_.clear();
        discardTemporary();
        return std::nullopt;
    }
    signalCleanup::clear();
    std::optional<std::string> warning;
    bool cut = false;
    struct stat status {};
    if (keep_ >= 0 && fstat(fd_, &status) == 0 && status.st_size > keep_) {
        cut = ftruncate(fd_, keep_) == 0;
        if (!cut)
            warning = "the output file holds a partial array";
    }
    // Opened for reading and writing without truncation, the output was written
    // over the old contents: what was there is gone, and the part written stays.
    if (!warning && keep_ >= 0 && start_ < keep_ && lseek(fd_, 0, SEEK_CUR) > start_)
        warning = "the output file holds a partial array over its old contents";
    // Commands after this one may write through the same descriptor, as in a
    // redirected group: they go on where the file now ends, not after a hole.
    if (cut && lseek(fd_, 0, SEEK_CUR) > keep_)
        lseek(fd_, keep_, SEEK_SET);
    closeOwnDescriptor();
    return warning;
}

} // namespace cli
