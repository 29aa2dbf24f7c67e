#include "OdOrBareReader.h"

#include <utility>

namespace cli::dump {

namespace {

// More than od writes before its second offset, unless -w makes lines that long.
constexpr std::size_t kLongestWait = 1 << 20;

} // namespace

OdOrBareReader::OdOrBareReader()
    : odSink_([this](std::string_view bytes) {
        // The offsets are linked before a '*' expands: expanded bytes go straight on.
        if (!od_.confirmed()) {
            heldBytes_ += bytes;
            return;
        }
        if (!heldBytes_.empty()) {
            sink_->append(heldBytes_);
            heldBytes_.clear();
        }
        sink_->append(bytes);
    }) {}

std::optional<Fault> OdOrBareReader::switchToBare(std::optional<Fault> odFault, ByteSink &sink) {
    choice_ = Choice::bare;
    odFault_ = std::move(odFault);
    heldBytes_.clear();
    const std::string text = std::move(heldText_);
    heldText_.clear();
    return asBare(bare_.read(text, sink));
}

std::optional<Fault> OdOrBareReader::asBare(std::optional<Fault> bareFault) const {
    // A text that fits neither is refused where it went furthest.
    if (bareFault && odFault_ &&
        std::pair(odFault_->line, odFault_->column) > std::pair(bareFault->line, bareFault->column))
        return odFault_;
    return bareFault;
}

std::optional<Fault> OdOrBareReader::readAsOd(std::string_view text, ByteSink &sink) {
    sink_ = &sink;
    auto fault = od_.read(text, odSink_);
    odSink_.flush();
    return fault;
}

std::optional<Fault> OdOrBareReader::read(std::string_view text, ByteSink &sink) {
    switch (choice_) {
    case Choice::od:
        return readAsOd(text, sink);
    case Choice::bare:
        return asBare(bare_.read(text, sink));
    case Choice::undecided:
        break;
    }
    heldText_ += text;
    const auto fault = readAsOd(text, sink);
    if (od_.confirmed()) {
        choice_ = Choice::od;
        heldText_.clear();
        // What od read before the offset that confirmed it, when nothing came after.
        sink.append(heldBytes_);
        heldBytes_.clear();
        return fault;
    }
    if (fault || heldText_.size() > kLongestWait)
        return switchToBare(fault, sink);
    return std::nullopt;
}

std::optional<Fault> OdOrBareReader::finish(ByteSink &sink) {
    switch (choice_) {
    case Choice::od: {
        sink_ = &sink;
        auto fault = od_.finish(odSink_);
        odSink_.flush();
        return fault;
    }
    case Choice::bare:
        return asBare(bare_.finish(sink));
    case Choice::undecided:
        break;
    }
    auto odFault = od_.finish(odSink_);
    if (!odFault && od_.empty())
        return std::nullopt;
    if (auto fault = switchToBare(std::move(odFault), sink))
        return fault;
    return asBare(bare_.finish(sink));
}

} // namespace cli::dump
