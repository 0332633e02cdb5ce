/*
 * Defines the empty plug-in table and the plug-in interface's destructor.
 */
#include "sysres/UI/plugin.h"

namespace sysres::UI {

PluginInterface::~PluginInterface() = default;

PluginTable PluginPool;

PluginTable NewPluginPool() {
  return {};
}

}  // namespace sysres::UI
