/*
 * Runs every candidate shape's reader over the same pieces of text, each into its own held buffer,
 * and drops a candidate with its fault as soon as it refuses. Once one candidate is left, its held
 * bytes go to the caller's sink and later pieces go straight through. At the end, candidates that
 * still give different bytes make an ambiguity fault. When none is left, the fault is picked from
 * the recorded refusals by the first non-blank line, so reading goes on until that line is whole.
 */
#include "DumpReader.h"

#include <algorithm>

namespace cli::dump {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Enough of the first line to tell what it looks like.
constexpr std::size_t kEnoughOfALine = 4096;

// For example, 1 gives "1 byte" and 4096 gives "4096 bytes".
std::string bytesCounted(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

// Thrown from a shape's held bytes past kMostHeldBytes while others still fit.
struct HeldTooMuch {};

} // namespace

// The sink captures `this`, so each Candidate sits behind a unique_ptr: growing or erasing
// candidates_ moves the pointers, not the Candidate the lambda points at.
DumpReader::Candidate::Candidate(const Shape &shape, DumpReader &owner)
    : shape(shape)
    , reader(shape.make())
    , heldSink([this, &owner](std::string_view bytes) {
        held += bytes;
        // Past the limit, a candidate still competing with others has nowhere to stream, so the
        // read is abandoned. Once it is the only one left during a read, what it holds goes out
        // through out_ and held starts over.
        if (held.size() <= kMostHeldBytes)
            return;
        if (owner.candidates_.size() > 1 || !owner.out_)
            throw HeldTooMuch{};
        owner.out_->append(held);
        held.clear();
    }) {}

// A chosen shape is settled from the start, so its bytes are never held and refusals_ stays empty.
DumpReader::DumpReader(const Shape *chosen) {
    if (chosen) {
        candidates_.push_back(std::make_unique<Candidate>(*chosen, *this));
        settled_ = true;
        return;
    }
    for (const Shape &shape : shapes())
        candidates_.push_back(std::make_unique<Candidate>(shape, *this));
}

void DumpReader::drop(std::size_t index, Fault fault) {
    refusals_.push_back({&candidates_[index]->shape, std::move(fault)});
    candidates_.erase(candidates_.begin() + static_cast<std::ptrdiff_t>(index));
}

std::optional<Fault> DumpReader::chooseRefusal() const {
    const std::string_view line = firstLine_;
    const Refusal *chosen = nullptr;
    // In the first pass only the shapes the first line looks like count; if none of them refused,
    // the second pass takes every refusal. In either pass the fault furthest into the text wins.
    for (const bool meant : {true, false}) {
        for (const Refusal &refusal : refusals_) {
            if (meant && !refusal.shape->looksLike(line))
                continue;
            // On a tie, the shape listed first.
            if (!chosen || refusal.fault.after(chosen->fault) ||
                (!chosen->fault.after(refusal.fault) && refusal.shape < chosen->shape))
                chosen = &refusal;
        }
        if (chosen)
            return chosen->fault;
    }
    return std::nullopt;
}

std::optional<Fault> DumpReader::refused() {
    refused_ = true;
    // Until the first line is whole the fault cannot be picked, so read keeps taking text and
    // returns nothing meanwhile.
    if (!firstLineKnown_)
        return std::nullopt;
    return chooseRefusal();
}

std::optional<Fault> DumpReader::refusal(std::optional<Fault> lastFault) {
    if (!lastFault)
        return std::nullopt;
    // A shape the user chose has no earlier refusals, so its own fault stands; a shape left after
    // others were dropped joins them, and the furthest fault is chosen.
    if (refusals_.empty())
        return lastFault;
    refusals_.push_back({&candidates_.front()->shape, std::move(*lastFault)});
    return refused();
}

// Blank lines are skipped: for "\n  \nab\n" the line kept is "ab". A line also counts as known
// once kEnoughOfALine characters have gathered without its end.
void DumpReader::noteFirstLine(std::string_view text) {
    for (const char c : text) {
        if (c != '\n' && c != '\r') {
            firstLine_ += c;
            if (firstLine_.size() < kEnoughOfALine)
                continue;
        } else if (firstLine_.find_first_not_of(" \t\v\f") == std::string::npos) {
            firstLine_.clear();
            continue;
        }
        firstLineKnown_ = true;
        return;
    }
}

Fault DumpReader::ambiguity(bool wholeText) const {
    std::string shapes, choices;
    for (std::size_t i = 0; i < candidates_.size(); ++i) {
        const char *const joint = i == 0 ? "" : i + 1 == candidates_.size() ? " and " : ", ";
        const Candidate &candidate = *candidates_[i];
        shapes += joint + std::string(candidate.shape.description);
        if (wholeText)
            shapes += " (" + bytesCounted(candidate.held.size()) + ")";
        choices += (i == 0                        ? ""
                    : i + 1 == candidates_.size() ? " or "
                                                  : ", ") +
                   std::string("--from ") + std::string(candidate.shape.name);
    }
    return Fault::ofWholeText(
        (wholeText ? "the text fits "
                   : "the first " + bytesCounted(kMostHeldBytes) + " read fit ") +
        shapes + ", which give other bytes: choose the shape with " + choices);
}

std::optional<Fault> DumpReader::settle(ByteSink &sink) {
    if (candidates_.empty())
        return refused();
    if (candidates_.size() == 1) {
        settled_ = true;
        Candidate &last = *candidates_.front();
        sink.append(last.held);
        // Swapping with an empty string frees the held buffer, which may be megabytes, rather than
        // only emptying it.
        std::string().swap(last.held);
        return std::nullopt;
    }
    // While several still fit, the limit applies to what all of them hold together.
    std::size_t held = 0;
    for (const auto &candidate : candidates_)
        held += candidate->held.size();
    if (held > kMostHeldBytes) {
        refusedForHolding_ = true;
        return ambiguity(false);
    }
    return std::nullopt;
}

std::optional<Fault> DumpReader::readAll(std::string_view text, ByteSink &sink) {
    if (!firstLineKnown_)
        noteFirstLine(text);
    if (settled_)
        return refusal(candidates_.front()->reader->read(text, sink));
    out_ = &sink;
    // The walk goes from the end so that dropping candidate i leaves the ones still to visit at
    // their indices. A drop here can leave a single candidate, which then streams to out_ instead
    // of holding.
    for (std::size_t i = candidates_.size(); i-- > 0;) {
        Candidate &candidate = *candidates_[i];
        std::optional<Fault> fault;
        try {
            fault = candidate.reader->read(text, candidate.heldSink);
            // The flush stays inside the try because it too may pass bytes to the lambda, which
            // can throw.
            candidate.heldSink.flush();
        } catch (const HeldTooMuch &) {
            out_ = nullptr;
            refusedForHolding_ = true;
            return ambiguity(false);
        }
        if (fault)
            drop(i, std::move(*fault));
    }
    out_ = nullptr;
    return settle(sink);
}

std::optional<Fault> DumpReader::read(std::string_view text, ByteSink &sink) {
    // After a refusal, the text is read only for its first line, and the chosen fault is given
    // once that line is whole.
    if (refused_) {
        noteFirstLine(text);
        return firstLineKnown_ ? chooseRefusal() : std::nullopt;
    }
    if (markChecked_)
        return readAll(text, sink);
    // A byte-order mark is no part of the text; it may come a byte at a time.
    start_ += text;
    if (start_.size() < kByteOrderMark.size())
        return std::nullopt;
    markChecked_ = true;
    const std::string start = std::move(start_);
    // The 3 bytes cut off are the mark's length, taken only when the gathered start begins with
    // it.
    return readAll(std::string_view(start).substr(start.starts_with(kByteOrderMark) ? 3 : 0), sink);
}

std::optional<Fault> DumpReader::finish(ByteSink &sink) {
    auto fault = finishAll(sink);
    // The text has ended, and with it whatever there was of its first line.
    return refused_ ? chooseRefusal() : fault;
}

std::optional<Fault> DumpReader::finishAll(ByteSink &sink) {
    if (refused_)
        return std::nullopt;
    // A text shorter than the mark never reached readAll, so it is read here before finishing.
    if (!markChecked_) {
        markChecked_ = true;
        const std::string start = std::move(start_);
        if (auto fault = readAll(start, sink); fault || refused_)
            return fault;
    }
    if (settled_)
        return refusal(candidates_.front()->reader->finish(sink));
    out_ = &sink;
    for (std::size_t i = candidates_.size(); i-- > 0;) {
        Candidate &candidate = *candidates_[i];
        std::optional<Fault> fault;
        try {
            fault = candidate.reader->finish(candidate.heldSink);
            candidate.heldSink.flush();
        } catch (const HeldTooMuch &) {
            out_ = nullptr;
            refusedForHolding_ = true;
            return ambiguity(false);
        }
        if (fault)
            drop(i, std::move(*fault));
    }
    out_ = nullptr;
    // all_of holds on an empty list; then the resize keeps none and settle refuses the text.
    const bool allAlike =
        std::all_of(candidates_.begin(), candidates_.end(),
                    [&](const auto &candidate) { return candidate->held == candidates_[0]->held; });
    if (candidates_.size() > 1 && !allAlike)
        return ambiguity(true);
    // Candidates that give the same bytes count as one, so the first of them is kept.
    candidates_.resize(std::min<std::size_t>(candidates_.size(), 1));
    return settle(sink);
}

} // namespace cli::dump
