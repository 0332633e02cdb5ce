#include "sysres/UI/constants.h"

namespace sysres::UI {

// Written once during start-up on the main thread and only read afterwards: no lock.
std::unordered_map<std::string, int64_t> ICON_TYPES;
std::unordered_map<std::string, int64_t> ALIGN;

void DefineTables() {
  ICON_TYPES = {
      {"None", -1}, {"EXE", 0},  {"DIR", 1},  {"FUNC", 2},     {"LETTER", 3},
      {"NAV", 4},   {"STAT", 5}, {"FILE", 6}, {"Emulator", 7},
  };
  ALIGN = {
      {"HLeft", 0}, {"HCenter", 1}, {"HRight", 2},  {"VMiddle", 3},
      {"SLeft", 4}, {"VCenter", 5}, {"SCenter", 6},
  };
}

}  // namespace sysres::UI
