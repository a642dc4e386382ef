#pragma once
// Bilinear sampling of an ARGB image along one row of output pixels, with weights of 7 bits
// as pixman takes them, so that the fast image drawing stays within a level of cairo's.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace morvanta::render {

// Where an output pixel samples along one axis: the first of the two source pixels it mixes
// (the second is the next one) and the weight of the second, out of 128.
struct Tap {
  std::int32_t index = 0;
  std::int32_t weight = 0;
};

// The tap of every pixel centre from first to first + count along an axis where output
// pixel x samples the source at (x + 0.5 - offset) / scale, the source having `size` ≥ 2
// pixels: samples past either edge repeat the edge pixel. Positions are rounded to 1/65536
// as pixman rounds them, exact at output position `middle`.
std::vector<Tap> taps(int first, int count, double offset, double scale, int size, double middle);

// The samples of fixed columns between two source rows.
class RowSampler {
 public:
  // The loops, each giving the same words; one past what the processor runs falls back.
  enum class Kernel { portable, sse2, avx2 };
  static Kernel best();

  explicit RowSampler(std::span<const Tap> columns, Kernel kernel = best());

  // Writes the sample of every column between rows top and bottom, bottom weighing
  // `weight` out of 128, one word per column. A non-zero `ahead` is how many bytes past
  // top and bottom the rows of a coming call are: their lines are fetched meanwhile.
  void sample(const std::uint32_t* top, const std::uint32_t* bottom, int weight, std::uint32_t* out,
              std::ptrdiff_t ahead = 0) const;

 private:
  // Columns fetched ahead at a time, a whole number of vector steps.
  static constexpr std::size_t block = 64;

  // The samples of columns first to first + count, first a multiple of the vector step.
  void run(const std::uint32_t* top, const std::uint32_t* bottom, int weight, std::size_t first, std::size_t count,
           std::uint32_t* out) const;

  std::vector<Tap> columns_;
  Kernel kernel_;
  // For the AVX2 loop: per eight columns, their indices and byte weights in its order.
  std::vector<std::int32_t> gather_;
  std::vector<std::int8_t> weights_;
};

}  // namespace morvanta::render
