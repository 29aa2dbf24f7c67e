#include "ChunkIo.h"

#include <cerrno>
#include <string_view>

#include <unistd.h>

namespace cli {

std::optional<Chunk> readChunk(int fd, std::string &buffer) {
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        const ssize_t got = ::read(fd, buffer.data() + filled, buffer.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return Chunk{filled, true};
        filled += static_cast<std::size_t>(got);
    }
    return Chunk{filled, false};
}

bool writeAll(int fd, std::string_view bytes) {
    const char *data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace cli
