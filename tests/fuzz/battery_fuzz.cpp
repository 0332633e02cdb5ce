// The battery file as the title bar reads it, from a real regular file (a memory file) of any
// content and length.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "sysres/UI/title_bar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int fd = memfd_create("uevent", 0);
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(ftruncate(fd, 0) == 0);
  FUZZ_CHECK(pwrite(fd, data, size, 0) == static_cast<ssize_t>(size));
  const sysres::UI::BatteryReading reading = sysres::UI::ReadBattery(path);
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (size > sysres::UI::TitleBar::kMaxBatteryFileSize) {
    FUZZ_CHECK(reading.State == sysres::UI::BatteryState::Unknown && !reading.Lines.empty());
    return 0;
  }
  FUZZ_CHECK(reading.Lines.empty());
  // Without a status line the state stays unknown.
  if (text.find("POWER_SUPPLY_STATUS") == std::string::npos)
    FUZZ_CHECK(reading.State == sysres::UI::BatteryState::Unknown);
  (void)sysres::UI::BatteryFrame(reading.Level);
  return 0;
}
