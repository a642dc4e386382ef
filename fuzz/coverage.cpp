// Coverage for libFuzzer from g++'s -fsanitize-coverage=trace-pc: the engine is C++23 that
// only g++ builds here, and libFuzzer 14 no longer reads that form of instrumentation itself.
// Each instrumented block reports its address; the pair (previous block, this block) hashes
// into a table of 8-bit edge counters registered with libFuzzer as an inline-counter module,
// with a placeholder PC table so that libFuzzer's "cov:" counts the slots reached.
// The comparison hooks of trace-cmp share libFuzzer's own signatures, except the two for
// floating-point comparisons, which libFuzzer does not take and are ignored here.
#include <cstddef>
#include <cstdint>

extern "C" void __sanitizer_cov_8bit_counters_init(std::uint8_t* begin, std::uint8_t* end);
extern "C" void __sanitizer_cov_pcs_init(const std::uintptr_t* begin, const std::uintptr_t* end);

namespace {

constexpr std::size_t slots = std::size_t{1} << 17;
alignas(64) std::uint8_t counters[slots];
std::uintptr_t pc_table[2 * slots];  // (pc, flags) per counter
thread_local std::uintptr_t previous = 0;

struct Registration {
  Registration() {
    for (std::size_t i = 0; i < slots; ++i) pc_table[2 * i] = i + 1;
    __sanitizer_cov_8bit_counters_init(counters, counters + slots);
    __sanitizer_cov_pcs_init(pc_table, pc_table + 2 * slots);
  }
} registration;

}  // namespace

extern "C" __attribute__((no_sanitize_address, no_sanitize_undefined)) void __sanitizer_cov_trace_pc() {
  const auto pc = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
  const std::uintptr_t block = (pc ^ (pc >> 17)) & (slots - 1);
  ++counters[block ^ previous];
  previous = block >> 1;
}

extern "C" void __sanitizer_cov_trace_cmpf(float, float) {}
extern "C" void __sanitizer_cov_trace_cmpd(double, double) {}
