// Where a dump's bytes go as they are read: gathered, and handed on whenever a
// good amount has come, so that a '*' standing for gigabytes of repeated lines
// never has to be held whole.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>

namespace cli::dump {

class ByteSink {
public:
    static constexpr std::size_t kHandOnBytes = 1 << 20;

    explicit ByteSink(std::function<void(std::string_view)> handOn)
        : handOn_(std::move(handOn)) {}

    // Inline and without a string's bookkeeping: a dump gives a few bytes a line.
    void append(std::string_view bytes) {
        if (bytes.size() > capacity_ - gathered_)
            return makeRoomAndAppend(bytes);
        if (bytes.empty())
            return;
        std::memcpy(buffer_.get() + gathered_, bytes.data(), bytes.size());
        gathered_ += bytes.size();
    }
    void appendRepeated(std::string_view bytes, std::uint64_t times) {
        for (; times > 0; --times)
            append(bytes);
    }
    void flush() {
        if (gathered_ > 0)
            handOn_({buffer_.get(), gathered_});
        gathered_ = 0;
    }

private:
    // The buffer grows as bytes come, so that a small dump needs no megabyte.
    void makeRoomAndAppend(std::string_view bytes) {
        if (gathered_ + bytes.size() > kHandOnBytes)
            flush();
        if (bytes.size() > kHandOnBytes)
            return handOn_(bytes);
        if (gathered_ + bytes.size() > capacity_) {
            const std::size_t capacity =
                std::min(kHandOnBytes,
                         std::max({2 * capacity_, gathered_ + bytes.size(), std::size_t{4096}}));
            auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
            if (gathered_ > 0)
                std::memcpy(buffer.get(), buffer_.get(), gathered_);
            buffer_ = std::move(buffer);
            capacity_ = capacity;
        }
        append(bytes);
    }

    std::function<void(std::string_view)> handOn_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t gathered_ = 0;
};

} // namespace cli::dump
