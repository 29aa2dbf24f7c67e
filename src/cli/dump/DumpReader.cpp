#include "DumpReader.h"

#include "BareHexReader.h"
#include "CArrayReader.h"
#include "EscapeReader.h"
#include "HexDigits.h"
#include "LineDumps.h"
#include "OdOrBareReader.h"

#include <algorithm>

namespace cli::dump {

namespace {

// Enough of a line to tell its shape, for a text of one very long line.
constexpr std::size_t kEnoughToChoose = 64 * 1024;

bool isHexOrBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return isHexDigit(c) || c == ' ' || c == '\t'; });
}

// "OFFSET XX XX ...", an offset of od's at least six digits, then blank-led pairs.
bool looksLikeOd(std::string_view line) {
    const std::size_t digits = hexRun(line);
    if (digits < 6 || digits > 16)
        return false;
    for (std::size_t at = digits; at < line.size(); at += 3)
        if (line[at] != ' ' || hexRun(line.substr(at + 1, 3)) != 2)
            return false;
    return true;
}

std::unique_ptr<ShapeReader> readerFor(std::string_view line) {
    if (line.find("\\x") != std::string_view::npos)
        return std::make_unique<EscapeReader>();
    const std::size_t digits = hexRun(line);
    const bool startsWithOffset = digits > 0 && digits <= 16;
    if (startsWithOffset && line.substr(digits, 1) == ":")
        return std::make_unique<XxdReader>();
    if (startsWithOffset && line.substr(digits, 2) == "  " && line.ends_with('|'))
        return std::make_unique<HexdumpReader>();
    if (!isHexOrBlank(line))
        return std::make_unique<CArrayReader>();
    if (looksLikeOd(line)) {
        // Bare pairs have no group shorter than the first before their last, so
        // two pairs after an offset of a width od -A x does not write can only
        // be od's in another radix, which its reader names.
        if (digits != OdReader::kHexOffsetDigits && line.size() > digits + 3)
            return std::make_unique<OdReader>();
        return std::make_unique<OdOrBareReader>();
    }
    return std::make_unique<BareHexReader>();
}

} // namespace

void DumpReader::chooseShape() {
    std::string_view text = pending_;
    while (true) {
        const std::size_t lineBreak = text.find('\n');
        std::string_view line = text.substr(0, lineBreak);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.find_first_not_of(" \t\v\f\r") != std::string_view::npos ||
            lineBreak == std::string_view::npos) {
            shape_ = readerFor(line);
            return;
        }
        text.remove_prefix(lineBreak + 1);
    }
}

std::optional<Fault> DumpReader::read(std::string_view text, ByteSink &sink) {
    if (shape_)
        return shape_->read(text, sink);
    pending_ += text;
    // A byte-order mark is no part of the text.
    if (!markChecked_ && pending_.size() >= 3) {
        markChecked_ = true;
        if (pending_.starts_with("\xEF\xBB\xBF"))
            pending_.erase(0, 3);
    }
    const std::size_t content = pending_.find_first_not_of(" \t\v\f\r\n");
    if (content == std::string::npos ||
        (pending_.find('\n', content) == std::string::npos && pending_.size() < kEnoughToChoose))
        return std::nullopt;
    chooseShape();
    const std::string whole = std::move(pending_);
    pending_.clear();
    return shape_->read(whole, sink);
}

std::optional<Fault> DumpReader::finish(ByteSink &sink) {
    if (!shape_) {
        if (pending_.find_first_not_of(" \t\v\f\r\n") == std::string::npos)
            return std::nullopt;
        chooseShape();
        if (auto fault = shape_->read(pending_, sink))
            return fault;
    }
    return shape_->finish(sink);
}

} // namespace cli::dump
