// Whether this processor, and the operating system saving its registers, runs
// code that Highway compiled for one of its x86 targets: HWY_SSSE3, HWY_SSE4,
// HWY_AVX2, HWY_AVX3 or HWY_AVX3_DL, each with every instruction set Highway
// compiles it for.
#pragma once

#include <cstdint>

namespace formatting::vectorised {

[[nodiscard]] bool processorRuns(std::int64_t target);

} // namespace formatting::vectorised
