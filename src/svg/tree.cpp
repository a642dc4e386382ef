/*
 * Composes, applies and checks affine maps; products follow 3×3 matrices with a fixed last row 0 0
 * 1.
 */
#include "svg/tree.hpp"

#include <cmath>

namespace morvanta::svg {

Affine operator*(const Affine& o, const Affine& i) {
  return {o.a * i.a + o.c * i.b, o.b * i.a + o.d * i.b,       o.a * i.c + o.c * i.d,
          o.b * i.c + o.d * i.d, o.a * i.e + o.c * i.f + o.e, o.b * i.e + o.d * i.f + o.f};
}

core::Vec2 apply(const Affine& m, core::Vec2 p) {
  const double x = p.x, y = p.y;
  // The arithmetic stays in double and is narrowed to float only at the end.
  return {static_cast<float>(m.a * x + m.c * y + m.e), static_cast<float>(m.b * x + m.d * y + m.f)};
}

bool usable(const Affine& m) {
  for (double v : {m.a, m.b, m.c, m.d, m.e, m.f})
    if (!std::isfinite(v)) return false;
  // A zero or NaN determinant fails the check.
  const double det = m.a * m.d - m.b * m.c;
  return std::isfinite(det) && det != 0;
}

}  // namespace morvanta::svg
