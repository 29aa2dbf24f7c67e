// The hex and ASCII dumps of network tools, a packet after another:
//   tcpdump -X and -XX:  "\t0x0010:  4865 6c6c 6f                    Hello"
//   tshark -x and a packet analyser's copy:  "0010  48 65 6c 6c 6f   Hello"
// Each packet's offsets start at 0 and follow on; a line of the packet's summary
// may stand before its first line. The text column must show the bytes, as one
// tool or the other shows them.
#pragma once

#include "LineShapeReader.h"

namespace cli::dump {

class PacketReader final : public LineShapeReader {
public:
    static constexpr const char *kDescription =
        "a packet's hex and ASCII dump (tcpdump -X, tshark -x)";

protected:
    const char *shape() const override { return kDescription; }
    std::optional<Fault> readLine(std::string_view text, std::uint64_t line,
                                  ByteSink &sink) override;
    bool closesWithOffset() const override { return false; }
    std::optional<Fault> finishShape() override;

private:
    // The offset and bytes of a line of either tool's, or the fault that tells
    // where it departs from both.
    std::optional<Fault> readDataLine(std::string_view text, std::uint64_t line,
                                      std::uint64_t &offset);

    std::uint64_t next_ = 0;
    bool inPacket_ = false;
    // A summary line that has not been followed by its packet's first line yet.
    std::uint64_t summaryLine_ = 0;
    unsigned summaryLines_ = 0;
    bool sawData_ = false;
};

} // namespace cli::dump
