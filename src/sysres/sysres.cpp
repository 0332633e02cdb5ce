/*
 * Builds the shell's three setting strings from macros supplied by the build.
 */
#include "sysres/sysres.h"

namespace sysres {

const std::string SKIN = POCKETRON_SKIN;
const std::string CurKeySet = POCKETRON_KEYSET;
const std::string Battery = POCKETRON_BATTERY;

}  // namespace sysres
