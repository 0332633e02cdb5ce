#include "sysres/UI/keys_def.h"

namespace sysres::UI {

// Filled once during start-up on the main thread and only read afterwards: no lock.
KeySet Pocketron;
KeySet PC;
KeySet CurKeys;

// "UP" is upper case, unlike the other direction keys; "B" and "Enter" share "K", and "Vol+" and
// "Start" share "Return".
void DefinePocketron() {
  Pocketron = {
      {"UP", "Up"},       {"Down", "Down"},    {"Left", "Left"},   {"Right", "Right"},
      {"Menu", "Escape"}, {"X", "U"},          {"Y", "I"},         {"A", "J"},
      {"B", "K"},         {"Vol-", "Space"},   {"Vol+", "Return"}, {"Space", "Space"},
      {"Enter", "K"},     {"Start", "Return"},
  };
}

void DefinePC() {
  PC = {
      {"UP", "Up"},        {"Down", "Down"},  {"Left", "Left"},   {"Right", "Right"},
      {"Menu", "Escape"},  {"X", "X"},        {"Y", "Y"},         {"A", "A"},
      {"B", "B"},          {"Vol-", "Space"}, {"Vol+", "Return"}, {"Space", "Space"},
      {"Enter", "Return"}, {"Start", "S"},
  };
}

const KeySet& KeySetFor(const std::string& name) {
  return name == "Pocketron" ? Pocketron : PC;
}

}  // namespace sysres::UI
