#include "sysres/easings.h"

#include <cmath>

namespace sysres::easings {

float SineIn(float t, float b, float c, float d) {
  // The quotient stays single precision; only the cosine itself runs in double and is
  // rounded back before the multiplication.
  const float q = t / d;
  const auto cosine = static_cast<float>(std::cos(static_cast<double>(q) * 1.5707963267948966));
  return b + ((-c) * cosine + c);
}

}  // namespace sysres::easings
