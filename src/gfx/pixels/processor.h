// What the processor offers beyond the build's baseline, asked once: the paths that need it are
// compiled for it on their own (a function's target) and chosen at run time.
#pragma once

namespace gfx {

#if defined(__x86_64__) && defined(__GNUC__)
#define GFX_X86_AVX2_PATHS 1
// AVX2: 32-byte vectors, with stores under a mask.
inline bool hasAvx2()
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
#else
#define GFX_X86_AVX2_PATHS 0
inline bool hasAvx2() { return false; }
#endif

}  // namespace gfx
