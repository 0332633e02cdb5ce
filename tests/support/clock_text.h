#pragma once
// The local time as the title bar shows it: two-digit 24-hour hours, a colon, two-digit minutes.
// Worked out here apart from the bar's own code, so a test compares the two.
#include <ctime>
#include <string>

namespace testsupport {

inline std::string ClockText() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M", &local);
  return text;
}

}  // namespace testsupport
