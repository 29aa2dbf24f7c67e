// Reads a dump by the shape the user chose, or finds the shape: every shape's
// reader takes the text until it refuses it, and the bytes are held back while
// more than one still fits. A text is read only when exactly one shape fits it,
// or when all that fit give the same bytes; a text that fits shapes giving other
// bytes is refused with their names, and a text that fits none where the shape
// that went furthest refused it.
#pragma once

#include "Shapes.h"

#include <memory>
#include <string>
#include <vector>

namespace cli::dump {

class DumpReader {
public:
    // Without a shape, --from dump: the shape is found.
    explicit DumpReader(const Shape *chosen = nullptr);

    [[nodiscard]] std::optional<Fault> read(std::string_view text, ByteSink &sink);
    [[nodiscard]] std::optional<Fault> finish(ByteSink &sink);

    // More than a dump holds before its layout tells its shape: past this much held
    // back, a text that still fits shapes giving other bytes is refused.
    static constexpr std::size_t kMostHeldBytes = 4 << 20;
    // Whether the text was refused for holding back more than that: read in other
    // pieces, it may have been told apart before.
    [[nodiscard]] bool refusedForHolding() const { return refusedForHolding_; }

private:
    struct Candidate {
        Candidate(const Shape &shape, DumpReader &owner);

        const Shape &shape;
        std::unique_ptr<ShapeReader> reader;
        std::string held;
        ByteSink heldSink;
    };

    std::optional<Fault> readAll(std::string_view text, ByteSink &sink);
    std::optional<Fault> finishAll(ByteSink &sink);
    // Drops the candidate that refused the text, keeping its fault.
    void drop(std::size_t index, Fault fault);
    // Hands the one candidate left its sink, or refuses a text no shape fits.
    std::optional<Fault> settle(ByteSink &sink);
    Fault ambiguity(bool wholeText) const;
    // The fault of the last shape left, or of one dropped before: of the shapes
    // the first line looks like, the one that went furthest.
    std::optional<Fault> refusal(std::optional<Fault> lastFault);
    // Notes that no shape fits. Which fault to give depends on the whole first
    // line, so until it has been read the text is taken on and the fault held.
    std::optional<Fault> refused();
    std::optional<Fault> chooseRefusal() const;
    void noteFirstLine(std::string_view text);

    std::vector<std::unique_ptr<Candidate>> candidates_;
    bool settled_ = false;
    struct Refusal {
        const Shape *shape;
        Fault fault;
    };
    std::vector<Refusal> refusals_;
    // The first line that is not blank, which tells what the text was meant as.
    std::string firstLine_;
    bool firstLineKnown_ = false;
    bool refused_ = false;
    std::string start_;
    bool markChecked_ = false;
    bool refusedForHolding_ = false;
    // Where the bytes go once one shape is left, while a read is under way: a '*'
    // line may stand for gigabytes, which the last shape left hands on as it reads.
    ByteSink *out_ = nullptr;
};

} // namespace cli::dump
