#pragma once
#include <cstdint>

namespace vexilo::time {

// Starts an input lock-out of ms milliseconds on a task of its own and returns at once: the
// task pauses input, sleeps, and resumes input (so overlapping delays end with the first).
void Delay(int64_t ms);

}  // namespace vexilo::time
