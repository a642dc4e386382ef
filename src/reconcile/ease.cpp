#include "reconcile/ease.hpp"

namespace morvanta::reconcile {

float ease(float t) {
  // Comparisons are false for NaN, so it survives the clamp and takes the second branch.
  if (t < 0.0f) t = 0.0f;
  if (t > 1.0f) t = 1.0f;
  const float u = t + t;
  if (t < 0.5f) return t * u;
  const float v = 2.0f - u;
  return v * v * -0.5f + 1.0f;
}

}  // namespace morvanta::reconcile
