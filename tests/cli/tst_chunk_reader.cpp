// The input a chunk at a time, from a regular file (read ahead on a thread of its
// own) and from a pipe (read in turn): every byte once, in order, the first chunk
// no larger than asked, the end told by the last chunk alone.
#include "ChunkIo.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::size_t kFirst = 1000;
constexpr std::size_t kLater = 4096;

std::string patterned(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 251);
    return bytes;
}

// Reads the whole input through a ChunkReader; fails the test on a broken rule.
std::string readWhole(int fd) {
    cli::ChunkReader reader(fd, kFirst, kLater);
    std::string whole;
    for (bool first = true;; first = false) {
        const auto chunk = reader.next();
        EXPECT_TRUE(chunk) << std::strerror(errno);
        if (!chunk)
            return whole;
        EXPECT_LE(chunk->bytes.size(), first ? kFirst : kLater);
        whole += chunk->bytes;
        if (chunk->endOfInput)
            return whole;
        EXPECT_EQ(chunk->bytes.size(), first ? kFirst : kLater) << "a full chunk before the end";
    }
}

class ChunkReaderSizes : public testing::TestWithParam<std::size_t> {};

TEST_P(ChunkReaderSizes, FromAFileEveryByteOnceInOrder) {
    const TemporaryFolder folder;
    const std::string bytes = patterned(GetParam());
    folder.write("input", bytes);
    const int fd = open((folder / "input").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(readWhole(fd), bytes);
    close(fd);
}

TEST_P(ChunkReaderSizes, FromAPipeEveryByteOnceInOrder) {
    const std::string bytes = patterned(GetParam());
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::thread writer([&] {
        // Small writes, so that the reader sees pieces of chunks.
        for (std::size_t at = 0; at < bytes.size(); at += 777)
            (void)write(ends[1], bytes.data() + at, std::min<std::size_t>(777, bytes.size() - at));
        close(ends[1]);
    });
    EXPECT_EQ(readWhole(ends[0]), bytes);
    writer.join();
    close(ends[0]);
}

INSTANTIATE_TEST_SUITE_P(Table, ChunkReaderSizes,
                         testing::Values(0, 1, kFirst - 1, kFirst, kFirst + 1, kFirst + kLater,
                                         kFirst + 3 * kLater + 5, 200'000),
                         [](const auto &info) { return "bytes_" + std::to_string(info.param); });

// A reader given up after its first chunk ends at once, its thread with it.
TEST(ChunkReader, GivenUpEarlyItEnds) {
    const TemporaryFolder folder;
    folder.write("input", patterned(1 << 20));
    const int fd = open((folder / "input").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    {
        cli::ChunkReader reader(fd, kFirst, kLater);
        ASSERT_TRUE(reader.next());
    }
    close(fd);
}

TEST(ChunkReader, AReadErrorIsTold) {
    const TemporaryFolder folder;
    const int fd = open(folder.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    cli::ChunkReader reader(fd, kFirst, kLater);
    errno = 0;
    EXPECT_FALSE(reader.next());
    EXPECT_EQ(errno, EISDIR);
    close(fd);
}

} // namespace
