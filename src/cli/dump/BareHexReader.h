// Bare hex pairs, as xxd -p, od -A n -t x1 and hex editors write them: hex
// digits in groups an even number long, parted by blanks. Every group is as long
// as the first but the last, which may be shorter: a longer first group would be
// an offset, and groups of other lengths another tool's words.
#pragma once

#include "ShapeReader.h"
#include "TextPosition.h"

namespace cli::dump {

class BareHexReader final : public ShapeReader {
public:
    std::optional<Fault> read(std::string_view text, ByteSink &sink) override;
    std::optional<Fault> finish(ByteSink &sink) override;

    static constexpr const char *kShape = "bare hex pairs";

private:
    std::optional<Fault> endGroup();
    Fault fault(const TextPosition &where, std::string found) const {
        return {where.line, where.column, kShape, std::move(found)};
    }

    TextPosition here_;
    TextPosition groupStart_;
    std::uint64_t groupLength_ = 0;
    std::uint64_t firstLength_ = 0;
    bool afterShorter_ = false;
    char high_ = 0;
    std::string bytes_;
};

} // namespace cli::dump
