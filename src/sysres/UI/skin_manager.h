#pragma once
// The named colours of the current skin: built-in defaults overridden by the skin's config.cfg.
#include <memory>
#include <string>
#include <unordered_map>

#include "sysres/problems.h"
#include "vexilo/color/color.h"

namespace sysres::UI {

class SkinManager {
 public:
  // Colour name -> colour. Only the eight names that Init puts in exist.
  std::unordered_map<std::string, std::shared_ptr<vexilo::Color>> Colors;

  // The eight defaults, then the [Colors] section of "skin/" + SKIN + "/config.cfg". Unless
  // the problem sink stops the program, a colour that fails to parse is reported and keeps its
  // default.
  void Init();
  // Where Init reports what it cannot use; given by the program before Init.
  ProblemSink* Problems = nullptr;
  // "#RRGGBB" (more leading '#' allowed, anything after the sixth digit ignored) -> colour with
  // alpha 255; a pair that is not hexadecimal gives 0. A text shorter than 7 bytes, not starting
  // with '#', or with fewer than six characters after its '#'s ends the program.
  vexilo::Color ConvertToRGB(const std::string& hex);
  // The stored record (read-only for callers); for an unknown name a new pure red record each
  // call, not stored.
  std::shared_ptr<const vexilo::Color> GiveColor(const std::string& name) const;
  // Does nothing: the skin is fixed when the program is built.
  void ChangeSkin(const std::string& name);
};

std::unique_ptr<SkinManager> NewSkinManager();

// Resolves a resource path into the skin tree: "skin/" + SKIN + "/" + path, else
// "skin/default/" + path; a path starting with ".." has every ".." replaced by "skin/" + SKIN
// (else "skin/default"). Each skin folder is the one vexilo::datadir finds (relative when the
// working directory has it). Returns the path unchanged when no candidate exists. The files
// are looked up anew at every call.
std::string SkinMap(const std::string& path);
// SkinMap with the skin named explicitly.
std::string SkinMapFor(const std::string& skin, const std::string& path);

// Why ConvertToRGB would refuse the text ("not of the form #RRGGBB", ...), or "" when it takes it.
std::string ColorFormatError(const std::string& hex);

}  // namespace sysres::UI
