/*
 * Fills the module's shared globals in order: the icon pool is created before it receives the
 * address of the caller's problem sink, and CurKeys is chosen last, after both Define calls for
 * keys.
 */
#include "sysres/UI/ui.h"

#include "sysres/UI/constants.h"
#include "sysres/UI/fonts.h"
#include "sysres/UI/icon_pool.h"
#include "sysres/UI/keys_def.h"
#include "sysres/UI/plugin.h"
#include "sysres/sysres.h"

namespace sysres::UI {

void Startup(ProblemSink& problems, FontOpening fonts) {
  DefineTables();
  MyIconPool = NewIconPool();
  MyIconPool->Problems = &problems;
  PluginPool = NewPluginPool();
  if (fonts == FontOpening::Meanwhile) {
    StartOpeningFonts(FontFolder(SKIN), problems);
  } else {
    OpenFonts(FontFolder(SKIN), problems);
  }
  DefinePocketron();
  DefinePC();
  CurKeys = KeySetFor(CurKeySet);
}

}  // namespace sysres::UI
