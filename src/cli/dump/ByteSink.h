// Where a dump's bytes go as they are read: gathered, and handed on whenever a
// good amount has come, so that a '*' standing for gigabytes of repeated lines
// never has to be held whole.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace cli::dump {

class ByteSink {
public:
    static constexpr std::size_t kHandOnBytes = 1 << 20;

    explicit ByteSink(std::function<void(std::string_view)> handOn)
        : handOn_(std::move(handOn)) {}

    void append(std::string_view bytes) {
        gathered_ += bytes;
        if (gathered_.size() >= kHandOnBytes)
            flush();
    }
    void appendRepeated(std::string_view bytes, std::uint64_t times) {
        for (; times > 0; --times)
            append(bytes);
    }
    void flush() {
        if (!gathered_.empty())
            handOn_(gathered_);
        gathered_.clear();
    }

private:
    std::function<void(std::string_view)> handOn_;
    std::string gathered_;
};

} // namespace cli::dump
