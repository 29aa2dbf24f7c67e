// A first line such as "000000 41 42" is od -A x -t x1's, or bare hex pairs
// whose first group is long. It is read as od's once an offset is found where the
// line before leads (or the text is "000000" alone, od's dump of nothing), since
// no bare dump ties up so by chance; until then the bytes are held back, and if
// the text breaks od's layout first it is read again from the start as bare pairs.
// A text that fits neither is refused where it went further.
#pragma once

#include "BareHexReader.h"
#include "LineDumps.h"

#include <memory>

namespace cli::dump {

class OdOrBareReader final : public ShapeReader {
public:
    OdOrBareReader();

    std::optional<Fault> read(std::string_view text, ByteSink &sink) override;
    std::optional<Fault> finish(ByteSink &sink) override;

private:
    enum class Choice { undecided, od, bare };

    std::optional<Fault> readAsOd(std::string_view text, ByteSink &sink);
    std::optional<Fault> switchToBare(std::optional<Fault> odFault, ByteSink &sink);
    std::optional<Fault> asBare(std::optional<Fault> bareFault) const;

    Choice choice_ = Choice::undecided;
    OdReader od_;
    BareHexReader bare_;
    // What od has read while undecided, as text and as bytes.
    std::string heldText_;
    std::string heldBytes_;
    std::optional<Fault> odFault_;
    ByteSink *sink_ = nullptr;
    ByteSink odSink_;
};

} // namespace cli::dump
