#include "ProcessorTargets.h"

#include <hwy/detect_targets.h>

#if HWY_ARCH_X86
#include <cpuid.h>
#endif

namespace formatting::vectorised {

#if HWY_ARCH_X86
namespace {

struct Registers {
    unsigned a = 0, b = 0, c = 0, d = 0;
};

// An empty set for a leaf the processor lacks.
Registers cpuid(unsigned leaf) {
    Registers r;
    if (__get_cpuid_max(leaf & 0x80000000u, nullptr) >= leaf)
        __cpuid_count(leaf, 0, r.a, r.b, r.c, r.d);
    return r;
}

constexpr bool bit(unsigned word, int n) {
    return ((word >> n) & 1u) != 0;
}

// The registers the operating system saves on a switch: XCR0, readable once
// CPUID says OSXSAVE.
unsigned savedState() {
    unsigned low, high;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return low;
}

} // namespace

bool processorRuns(std::int64_t target) {
    const Registers basic = cpuid(1), extended = cpuid(7), amd = cpuid(0x80000001u);
    // SSE, SSE2, SSE3, SSSE3.
    const bool ssse3 = bit(basic.d, 25) && bit(basic.d, 26) && bit(basic.c, 0) && bit(basic.c, 9);
    // SSE4.1, SSE4.2, PCLMUL, AES.
    const bool sse4 =
        ssse3 && bit(basic.c, 19) && bit(basic.c, 20) && bit(basic.c, 1) && bit(basic.c, 25);
    const unsigned saved = bit(basic.c, 27) ? savedState() : 0;
    // AVX, AVX2, BMI, BMI2, FMA, F16C, LZCNT, with the YMM registers saved.
    const bool avx2 = sse4 && (saved & 0x6u) == 0x6u && bit(basic.c, 28) && bit(extended.b, 5) &&
                      bit(extended.b, 3) && bit(extended.b, 8) && bit(basic.c, 12) &&
                      bit(basic.c, 29) && bit(amd.c, 5);
    // AVX-512 F, VL, DQ, BW, with the opmask and ZMM registers saved.
    const bool avx3 = avx2 && (saved & 0xE0u) == 0xE0u && bit(extended.b, 16) &&
                      bit(extended.b, 31) && bit(extended.b, 17) && bit(extended.b, 30);
    // VBMI, VBMI2, VNNI, BITALG, VPOPCNTDQ, VAES, VPCLMULQDQ.
    const bool avx3Dl = avx3 && bit(extended.c, 1) && bit(extended.c, 6) && bit(extended.c, 11) &&
                        bit(extended.c, 12) && bit(extended.c, 14) && bit(extended.c, 9) &&
                        bit(extended.c, 10);
    switch (target) {
    case HWY_SSSE3:
        return ssse3;
    case HWY_SSE4:
        return sse4;
    case HWY_AVX2:
        return avx2;
    case HWY_AVX3:
        return avx3;
    case HWY_AVX3_DL:
        return avx3Dl;
    default:
        return false;
    }
}
#else
bool processorRuns(std::int64_t) {
    return false;
}
#endif

} // namespace formatting::vectorised
