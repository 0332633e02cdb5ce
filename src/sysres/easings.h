#pragma once
// Easing curves of the page animations.

namespace sysres::easings {

// Sine ease-in from b by c over d frames, at frame t; single precision throughout.
float SineIn(float t, float b, float c, float d);

}  // namespace sysres::easings
