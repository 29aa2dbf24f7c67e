// Reading the input a chunk at a time and writing the output whole, through
// descriptors, retrying what a signal interrupted.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

struct Chunk {
    std::size_t size;
    bool endOfInput;
};

// Fills `buffer` unless the input ends first: a pipe hands over what its writer
// wrote, and a small input is seen whole, to its end, before anything is written.
// std::nullopt on a read error, with errno set.
[[nodiscard]] std::optional<Chunk> readChunk(int fd, std::string &buffer);

// False on a write error, with errno set.
[[nodiscard]] bool writeAll(int fd, std::string_view bytes);

} // namespace cli
