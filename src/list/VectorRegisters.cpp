#include "list/VectorRegisters.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

namespace dk {
namespace {

// Compiled for AVX alone, and only called where the processor has it.
__attribute__((target("avx"))) void ZeroUpper() {
    _mm256_zeroupper();
}

} // namespace

void ClearVectorUpperHalves() {
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx)
        ZeroUpper();
}

} // namespace dk

#else

namespace dk {

void ClearVectorUpperHalves() {}

} // namespace dk

#endif
