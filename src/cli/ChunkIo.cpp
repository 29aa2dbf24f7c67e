/*
 * Reads input in chunks, either in turn on the caller's thread or, for a regular file, through a
 * ReadAhead thread that fills two slots alternately. The slots pass between the threads under one
 * mutex: the reader fills a slot only while its full flag is clear, and next() clears the flag of
 * the slot it returned only on the following call, which is why a view lasts until then.
 */
#include "ChunkIo.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace cli {

namespace {

struct Chunk {
    std::size_t size;
    bool endOfInput;
};

// Fills `buffer` unless the input ends first; std::nullopt on a read error, with
// errno set.
std::optional<Chunk> fill(int fd, char *buffer, std::size_t size) {
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t got = ::read(fd, buffer + filled, size - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return Chunk{filled, true};
        filled += static_cast<std::size_t>(got);
    }
    // A full buffer says nothing of the end: if the input ends exactly there, the next call
    // returns a chunk of size 0 with endOfInput set.
    return Chunk{filled, false};
}

bool isRegularFile(int fd) {
    struct stat status {};
    // A failing fstat counts as not regular, so that input is read in turn.
    return fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

// Two chunks: the reader's thread fills one while the other is worked on.
struct ChunkReader::ReadAhead {
    struct Slot {
        std::string bytes;
        bool full = false;
        std::optional<Chunk> chunk;
        int error = 0;
    };
    std::array<Slot, 2> slots;
    std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false;
    std::size_t nextSlot = 0;
    // Set once next() has handed out a slot; that slot stays full until the following call.
    bool holdingOne = false;
    std::thread thread;

    void readAll(int fd, std::size_t firstBytes) {
        for (std::size_t at = 0;; at ^= 1) {
            Slot &slot = slots[at];
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return stopping || !slot.full; });
                if (stopping)
                    return;
            }
            const std::size_t size = firstBytes != 0 ? firstBytes : slot.bytes.size();
            firstBytes = 0;
            // The read runs outside the lock so that next() can hand out the other slot meanwhile.
            const std::optional<Chunk> chunk = fill(fd, slot.bytes.data(), size);
            // errno is per thread, so it is saved in the slot for next() to restore on the
            // caller's thread.
            const int error = errno;
            const std::lock_guard lock(mutex);
            slot.chunk = chunk;
            slot.error = error;
            slot.full = true;
            changed.notify_all();
            // After an error or the end nothing fills a slot again.
            if (!chunk || chunk->endOfInput)
                return;
        }
    }
};

ChunkReader::ChunkReader(int fd, std::size_t firstBytes, std::size_t laterBytes)
    : fd_(fd)
    , nextBytes_(firstBytes)
    , laterBytes_(laterBytes) {
    if (!isRegularFile(fd)) {
        buffer_.resize(std::max(firstBytes, laterBytes));
        return;
    }
    ahead_ = std::make_unique<ReadAhead>();
    for (ReadAhead::Slot &slot : ahead_->slots)
        slot.bytes.resize(laterBytes);
    ahead_->slots[0].bytes.resize(std::max(firstBytes, laterBytes));
#ifndef _WIN32
    // Signals go to the thread that works on the chunks, where the handlers expect them.
    sigset_t all, before;
    // The new thread inherits the full block mask; the caller's own mask is restored below.
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
#endif
    try {
        ahead_->thread =
            std::thread([ahead = ahead_.get(), fd, firstBytes] { ahead->readAll(fd, firstBytes); });
    } catch (const std::system_error &) {
        // Without a thread to be had, the chunks are read in turn.
        ahead_.reset();
        buffer_.resize(std::max(firstBytes, laterBytes));
    }
#ifndef _WIN32
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
#endif
}

ChunkReader::~ChunkReader() {
    if (!ahead_)
        return;
    {
        // Set under the lock so the reader cannot miss it between its check and its wait.
        const std::lock_guard lock(ahead_->mutex);
        ahead_->stopping = true;
    }
    ahead_->changed.notify_all();
    // A read of a regular file does not wait long.
    ahead_->thread.join();
}

std::optional<ChunkView> ChunkReader::next() {
    if (!ahead_) {
        // Without a thread, the first call reads firstBytes and later ones laterBytes into the one
        // buffer, which the next call overwrites.
        const std::optional<Chunk> chunk = fill(fd_, buffer_.data(), nextBytes_);
        nextBytes_ = laterBytes_;
        if (!chunk)
            return std::nullopt;
        return ChunkView{std::string_view(buffer_.data(), chunk->size), chunk->endOfInput};
    }
    ReadAhead &ahead = *ahead_;
    std::unique_lock lock(ahead.mutex);
    // Frees the slot the previous call returned: the first call takes slot 0 and sets nextSlot to
    // 1; the second frees slot 0 and waits for slot 1.
    if (ahead.holdingOne) {
        ahead.slots[ahead.nextSlot ^ 1].full = false;
        ahead.changed.notify_all();
    }
    ReadAhead::Slot &slot = ahead.slots[ahead.nextSlot];
    ahead.changed.wait(lock, [&] { return slot.full; });
    ahead.nextSlot ^= 1;
    ahead.holdingOne = true;
    if (!slot.chunk) {
        errno = slot.error;
        return std::nullopt;
    }
    return ChunkView{std::string_view(slot.bytes.data(), slot.chunk->size), slot.chunk->endOfInput};
}

bool writeAll(int fd, std::string_view bytes) {
    const char *data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes also ends the loop, since it would make no progress.
        if (written <= 0)
            return false;
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace cli
