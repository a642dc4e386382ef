#pragma once
// What the processor offers beyond the baseline the module is built for: it loads on any
// x86-64, and its hottest pixel loops take 256-bit paths where AVX2 is there.
namespace morvanta::render {

#if defined(__x86_64__)
// Compiles a function, and the inline ones it calls, for AVX2: call it only when has_avx2().
#define MORVANTA_AVX2 __attribute__((target("avx2")))
#endif

inline bool has_avx2() {
#if defined(__x86_64__)
  static const bool avx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
  return avx2;
#else
  return false;
#endif
}

}  // namespace morvanta::render
