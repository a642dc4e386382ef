#pragma once

namespace morvanta::reconcile {

// Symmetric quadratic ease-in-out on [0, 1]; inputs are clamped, NaN passes through.
float ease(float t);

}  // namespace morvanta::reconcile
