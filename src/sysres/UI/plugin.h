#pragma once
// The interface a function package offers, and the shell's plug-in table.
#include <string>
#include <unordered_map>

namespace sysres::UI {

class MainScreen;

class PluginInterface {
 public:
  virtual ~PluginInterface();

  virtual std::string GetName() = 0;
  virtual void Init(MainScreen* screen) = 0;
  virtual void Run(MainScreen* screen) = 0;
};

using PluginTable = std::unordered_map<std::string, PluginInterface*>;

// Name -> plug-in. Made empty at start-up; nothing in the launcher adds to it or reads it.
extern PluginTable PluginPool;

// An empty plug-in table.
PluginTable NewPluginPool();

}  // namespace sysres::UI
