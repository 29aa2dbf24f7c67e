// The instruction sets the vectorised steps are compiled for, as Highway names
// them (HWY_AVX2 and so on): the tests run the steps on each the processor runs.
#pragma once

#include <cstdint>
#include <vector>

namespace formatting::vectorised {

// Those this processor runs, best first; the last runs on any processor.
[[nodiscard]] std::vector<std::int64_t> runnableTargets();
// From now on the steps run on `target`, one of runnableTargets(), instead of the best.
void useTarget(std::int64_t target);
[[nodiscard]] const char *targetName(std::int64_t target);

} // namespace formatting::vectorised
