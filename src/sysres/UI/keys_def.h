#pragma once
// The key sets: logical key name -> key name of the event module.
#include <string>
#include <unordered_map>

namespace sysres::UI {

using KeySet = std::unordered_map<std::string, std::string>;

// The handheld's keypad, whose buttons arrive as these keyboard keys.
extern KeySet Pocketron;
// A desktop keyboard.
extern KeySet PC;
// The active key map. Read with Lookup: a logical name it does not hold gives "".
extern KeySet CurKeys;

void DefinePocketron();
void DefinePC();
// The set a key-set name selects: Pocketron for exactly "Pocketron", PC for anything else.
const KeySet& KeySetFor(const std::string& name);

}  // namespace sysres::UI
