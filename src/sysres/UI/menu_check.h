#pragma once
// What a skin or menu author needs to know about one folder of the menu tree, as the menu reader
// reads it: skipped files and why, names that come out empty or cut, captions wider than their
// slot, pictures that clash, cannot be decoded or are shown other than drawn, scripts that would
// be made executable, function packages, empty pages. Made by the reader only when its problem
// sink is a checker's; every finding goes to that sink.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "sysres/problems.h"

namespace sysres::UI {

class IconItemInterface;
class PageInterface;

// The file name an entry's picture is looked up under in its folder: a script's display name
// with its ending replaced by "png", a folder's display name with ".png" added.
std::string MenuPictureName(const std::string& shown, bool script);
// Where the reader looks for a menu picture of that path: the skin's copy of it (below the skin,
// at its path inside the place that holds "Menu"), else the path itself.
std::string MenuPicturePath(const std::string& path);
// MenuPicturePath for the pictures of one menu folder: whether the skins hold the folder's
// counterpart at all is asked once, so a folder that no skin replaces pictures in costs no
// question per picture. The same answers as MenuPicturePath(dir + "/" + name).
class MenuPictureFolder {
 public:
  explicit MenuPictureFolder(const std::string& dir);
  std::string Path(const std::string& name) const;
  // The path is the folder's own picture of that name, not a skin's.
  bool IsOwn(const std::string& path, const std::string& name) const;

 private:
  std::string dir_;
  bool skinMayReplace_ = true;
};

// What a menu picture file will look like: reported when it cannot be decoded, is huge, is
// scaled or placed other than drawn, or has a depth that is converted. Sub-menu pages (depth 2
// and more) scale every picture to their 74 x 74 boxes.
void CheckMenuPicture(const std::string& path, int64_t depth, ProblemSink& problems);

class MenuFolderCheck {
 public:
  // menuRoot: the real path of the menu tree; a script whose real path lies outside it keeps its
  // mode (the reader reports that itself).
  MenuFolderCheck(std::string folder, int64_t depth, std::string menuRoot, ProblemSink& problems);
  // A folder directly in the menu folder that became a page; home is the first such page, the
  // only one the keys lead to.
  void Page(const std::string& name, const PageInterface& page, const PageInterface* home);
  // An entry (script, sub-menu or function package) that became the icon on page.
  void Entry(const std::string& name, const std::string& shown, const IconItemInterface& icon,
             const PageInterface& page);
  // A file the reader passed over (it may still be some entry's picture).
  void Skipped(const std::string& name);
  // After the last entry: the skipped files that no entry uses, an empty page, no page at all.
  void Finish(const PageInterface* page, bool noPages);

 private:
  std::string folder_;
  int64_t depth_;
  std::string menuRoot_;
  std::vector<std::string> skipped_;
  std::map<std::string, std::string> pictureOwner_;  // picture file name -> first entry using it
  ProblemSink& problems_;
};

}  // namespace sysres::UI
