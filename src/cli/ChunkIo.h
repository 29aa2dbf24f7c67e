// Reading the input a chunk at a time and writing the output whole, through
// descriptors, retrying what a signal interrupted.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

struct ChunkView {
    std::string_view bytes;
    bool endOfInput;
};

// The input a chunk at a time: the first of `firstBytes`, the others of
// `laterBytes`, each filled unless the input ends first, so that a small input
// from a pipe is seen whole, to its end, before anything is written. From a
// regular file a thread of its own reads the next chunk while the last is worked
// on: the copy out of the page cache costs about as much as reading a dump does,
// and the two then run side by side. From a pipe or a terminal, whose reads may
// wait for ever, chunks are read in turn.
class ChunkReader {
public:
    ChunkReader(int fd, std::size_t firstBytes, std::size_t laterBytes);
    ~ChunkReader();
    ChunkReader(const ChunkReader &) = delete;
    ChunkReader &operator=(const ChunkReader &) = delete;

    // The next chunk, valid until the next call; std::nullopt on a read error, with
    // errno set. Not to be called after the end of the input or an error.
    [[nodiscard]] std::optional<ChunkView> next();

private:
    struct ReadAhead;
    const int fd_;
    std::size_t nextBytes_;
    const std::size_t laterBytes_;
    std::string buffer_;
    std::unique_ptr<ReadAhead> ahead_;
};

// False on a write error, with errno set.
[[nodiscard]] bool writeAll(int fd, std::string_view bytes);

} // namespace cli
