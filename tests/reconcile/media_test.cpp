// Media items end to end through primitives and the camera.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "core/quoted.hpp"
#include "reconcile/camera.hpp"
#include "reconcile/primitives.hpp"
#include "shapes.hpp"

namespace morvanta::reconcile {
namespace {

using core::Shape;
using testing::shape;

const std::string fixtures = MORVANTA_MEDIA_FIXTURES;

Shape image(float w, float h, std::string file = "palette_trns.png") {
  auto s = shape("image", "photo", 100, 50);
  s.text = fixtures + "/" + file;
  s.w = w;
  s.h = h;
  return s;
}

TEST(ImageItem, FitsThePictureIntoEachScenesBox) {
  // A 2 x 1 picture: a free height follows the width, no box keeps the pixel size.
  auto built = primitives(image(100, 0), image(0, 0), {});
  ASSERT_TRUE(built) << built.error();
  ASSERT_EQ(built->size(), 1u);
  const auto at = [&](float t) { return std::get<core::concrete::Image>(core::resolve(built->front(), t).geometry); };
  EXPECT_EQ(at(0).width, 100);
  EXPECT_EQ(at(0).height, 50);
  EXPECT_EQ(at(1).width, 2);
  EXPECT_EQ(at(1).height, 1);
  EXPECT_EQ(at(0).pixels->width, 2u);
  EXPECT_EQ(core::resolve(built->front(), 0).transform.pos, (core::Vec2{100, 50}));

  auto square = primitives(image(100, 100), image(100, 100), {});
  ASSERT_TRUE(square);
  EXPECT_EQ(std::get<core::concrete::Image>(core::resolve(square->front(), 0.5f).geometry).height, 50);
}

TEST(ImageItem, ReportsTheLoadAfterTheShapesOwnErrors) {
  auto missing = image(10, 10, "none.png");
  EXPECT_EQ(primitives(missing, missing, {}).error(),
            "could not read the image " + core::quoted(missing.text) + ": No such file or directory (os error 2)");
  missing.color = "mauve";
  EXPECT_EQ(primitives(missing, missing, {}).error(), "unknown color \"mauve\" — use a name or #rrggbb");
}

TEST(ImageItem, CameraFramesTheFittedPicture) {
  // Fitted 100 x 50 around (100, 50): z = min(1280 / 100, 720 / 50) = 12.8.
  const auto out = framed({image(100, 0)}, core::Focus{{"photo"}, 0, 0, {}}, 1280, 720);
  ASSERT_TRUE(out) << out.error();
  EXPECT_EQ((*out)[0].w, 1280);
  // An image that cannot be read is framed as its point; the pad alone sets the zoom,
  // min(1280 / 40, 720 / 40) = 18.
  const auto point = framed({image(100, 0, "none.png")}, core::Focus{{"photo"}, 20, 0, {}}, 1280, 720);
  ASSERT_TRUE(point) << point.error();
  EXPECT_EQ((*point)[0].w, 1800);
  EXPECT_EQ((*point)[0].x, 640);
}

}  // namespace
}  // namespace morvanta::reconcile
