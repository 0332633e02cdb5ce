// The sine ease-in curve of the page animations.
#include "sysres/easings.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace sysres::easings {
namespace {

TEST(SineInTest, RunsFromTheStartToStartPlusChangeAlongAQuarterCosine) {
  // Checked at compile time, so a return type widened to double stops the build.
  static_assert(std::is_same_v<decltype(SineIn(0.f, 0.f, 0.f, 0.f)), float>);
  struct Case {
    float t, b, c, d, want;
  };
  // In the offset case the angle is (10 / 20) * pi/2 = pi/4, so the value is 5 + 50 * 0.292893 =
  // 19.6447.
  for (const Case& k :
       {Case{0, 0, 100, 30, 0.0f}, Case{15, 0, 100, 30, 29.2893219f},  // 100 (1 - cos(pi/4))
        Case{10, 0, 100, 30, 13.3974596f},                             // 100 (1 - cos(pi/6))
        Case{10, 5, 50, 20, 19.6446609f},                              // offset start
        Case{20, 0, -40, 20, -40.0f},                                  // a negative change
        Case{30, 0, 100, 30, 100.0f}}) {
    SCOPED_TRACE(k.t);
    EXPECT_NEAR(SineIn(k.t, k.b, k.c, k.d), k.want, 1e-4f);
  }
}

TEST(SineInTest, GrowsMonotonicallyOverTheDuration) {
  float prev = SineIn(0, 0, 100, 30);
  for (int f = 1; f <= 30; ++f) {
    const float v = SineIn(static_cast<float>(f), 0, 100, 30);
    // Growth must be strict. The curve is flattest at the start, where the first step is 100 (1 -
    // cos(pi/60)), about 0.137, far above float rounding.
    EXPECT_GT(v, prev) << f;
    prev = v;
  }
}

}  // namespace
}  // namespace sysres::easings
