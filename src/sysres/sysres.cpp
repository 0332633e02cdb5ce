#include "sysres/sysres.h"

namespace sysres {

namespace {
// Written only before the shell's start-up, on the main thread: no lock.
std::string chosenSkin = POCKETRON_SKIN;
std::string chosenBattery = POCKETRON_BATTERY;
}  // namespace

const std::string& SKIN = chosenSkin;
const std::string CurKeySet = POCKETRON_KEYSET;
const std::string& Battery = chosenBattery;

void UseSkin(const std::string& name) {
  chosenSkin = name;
}

void UseBattery(const std::string& path) {
  chosenBattery = path;
}

}  // namespace sysres
