#pragma once
// The shell's screen and icon geometry, menu-tree markers, and the icon-type and alignment tables.
#include <concepts>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace sysres::UI {

constexpr int64_t Width = 320;
constexpr int64_t Height = 240;
constexpr int64_t TitleBar_BarHeight = 24;
constexpr int64_t FootBar_BarHeight = 20;
constexpr int64_t IconWidth = 80;
constexpr int64_t IconHeight = 80;

// File-name ending of a script entry in the menu tree.
inline const std::string IconExt = ".sh";
// File whose presence marks a function package.
inline const std::string plugin_flag = "plugin.config";
// File whose presence marks an emulator package.
inline const std::string emulator_flag = "action.config";

// Type name -> number stored in an icon's type field. Read with Lookup: a miss gives 0 ("EXE").
extern std::unordered_map<std::string, int64_t> ICON_TYPES;
// Alignment name -> number. Read with Lookup: a miss gives 0 ("HLeft").
extern std::unordered_map<std::string, int64_t> ALIGN;

// The rows of ICON_TYPES and ALIGN for code: a misspelt name does not compile. The records keep
// the plain numbers (they are set and printed as numbers), so code compares and stores Number().
enum class IconType : int64_t {
  None = -1,
  EXE = 0,   // a script of the menu tree
  DIR = 1,   // a sub-menu: opens its linked page
  FUNC = 2,  // a function package: runs its plug-in
  LETTER = 3,
  NAV = 4,   // the foot bar's hints
  STAT = 5,  // the bars' status pictures
  FILE = 6,
  Emulator = 7,  // an emulator package
};
// Where a caption goes (icons) or which row layout a page takes (pages).
enum class Alignment : int64_t {
  HLeft = 0,
  HCenter = 1,
  HRight = 2,
  VMiddle = 3,
  SLeft = 4,
  VCenter = 5,
  SCenter = 6,
};

// The number a record stores for the row.
template <typename Row>
requires std::same_as<Row, IconType> || std::same_as<Row, Alignment>
constexpr int64_t Number(Row row) {
  return static_cast<int64_t>(row);
}

// Fills ICON_TYPES and ALIGN; the first step of the shell's start-up.
void DefineTables();

}  // namespace sysres::UI
