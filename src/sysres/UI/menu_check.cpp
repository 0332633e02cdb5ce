/*
 * Looks up menu pictures through the skins and turns what is odd about one menu folder into
 * findings for a ProblemSink. The lookup part, MenuPictureName, MenuPicturePath and
 * MenuPictureFolder, also serves the menu reader, so a checker and the launcher agree on the path
 * of a picture. MenuFolderCheck collects state for one folder: Entry records which picture names
 * are claimed, Skipped stores the files passed over, and Finish compares the two, so it has to
 * come last. Entry hands a picture that was found to CheckMenuPicture, which decodes it and judges
 * its size and pixel format. The findings change nothing on disk.
 */
#include "sysres/UI/menu_check.h"

#include <strings.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "sysres/UI/constants.h"
#include "sysres/UI/icon_item.h"
#include "sysres/UI/label.h"
#include "sysres/UI/page.h"
#include "sysres/UI/skin_manager.h"
#include "sysres/platform/files.h"
#include "sysres/platform/pictures.h"
#include "sysres/problems.h"
#include "sysres/sysres.h"
#include "vexilo/datadir/datadir.h"
#include "vexilo/log/log.h"

namespace sysres::UI {

namespace {

// Above this a picture costs more to decode than the whole menu should.
constexpr int64_t kHugeSide = 4096;
// Sub-menu pages smooth-scale their pictures to the icon box less this margin on each axis.
constexpr int64_t kSubPageShrink = 6;

std::string quoted(const std::string& s) {
  return "\"" + s + "\"";
}

std::string sizeText(int64_t w, int64_t h) {
  return std::to_string(w) + " x " + std::to_string(h);
}

bool hidden(const std::string& name) {
  return !name.empty() && name[0] == '.';
}

// The letters a generated icon shows for the display name, as the menu reader picks them:
// the first two bytes (one byte twice, or "Pk" for none), upper then lower case.
std::string generatedLetters(const std::string& shown) {
  if (shown.empty()) return "Pk";
  const char first = shown[0];
  const char second = shown.size() >= 2 ? shown[1] : shown[0];
  // The casts to unsigned char matter: toupper and tolower are undefined for negative values,
  // which bytes from 0x80 up are where char is signed. "snake" gives "Sn".
  return {static_cast<char>(std::toupper(static_cast<unsigned char>(first))),
          static_cast<char>(std::tolower(static_cast<unsigned char>(second)))};
}

// Foretells what MakeExecutable would do to the script without touching it. When the permission
// bits cannot be had, nothing is reported here.
void checkScriptMode(const std::string& path, ProblemSink& problems) {
  mode_t mode = 0;
  if (!platform::PermissionBits(path, mode)) return;
  // The same rule as MakeExecutable: each read bit adds its execute bit.
  const mode_t made = mode | ((mode >> 2) & 0111);
  // Has to be asked before the comparison below: without a read bit no execute bit is added, so
  // made equals mode and the script would pass without a word. With read bits, 0644 becomes 0755
  // and 0640 becomes 0750.
  if ((mode & 0444) == 0) {
    problems.Report(path, Severity::Warning, "nobody may read it, so it cannot be run");
  } else if (made != mode) {
    problems.Report(path, Severity::Note,
                    vexilo::log::Sprintf("not executable: the launcher makes it so (%04o -> %04o)",
                                         static_cast<unsigned>(mode), static_cast<unsigned>(made)));
  }
}

}  // namespace

std::string MenuPictureName(const std::string& shown, bool script) {
  return script ? platform::ReplaceSuffix(shown, "png") : shown + ".png";
}

std::string MenuPicturePath(const std::string& path) {
  const std::string place = vexilo::datadir::PlaceOf("Menu");
  // Without a place, or for a path outside it, there is no prefix to cut off, so SkinMap is asked
  // about the path as given.
  if (place.empty() || !path.starts_with(place)) return SkinMap(path);
  const std::string inPlace = path.substr(place.size());
  const std::string mapped = SkinMap(inPlace);
  // An unchanged answer from SkinMap means that no skin replaces the picture. The full path is
  // returned then, because the shortened one has lost the place it lies in.
  return mapped == inPlace ? path : mapped;
}

MenuPictureFolder::MenuPictureFolder(const std::string& dir) : dir_(dir) {
  // The folder as SkinMap sees its pictures' paths: inside the place that holds "Menu".
  const std::string place = vexilo::datadir::PlaceOf("Menu");
  const std::string inPlace =
      !place.empty() && dir.starts_with(place) ? dir.substr(place.size()) : dir;
  // SkinMap replaces every ".." of such a path: left to it.
  if (inPlace.compare(0, 2, "..") == 0) return;
  // No picture lies in a skin folder that does not exist.
  const std::string chosen = vexilo::datadir::Find("skin/" + SKIN) + "/" + inPlace;
  // The default skin is asked as well, since a picture may come from it when the chosen skin has
  // none. When both are the same folder, the second query is saved.
  const std::string fallback = vexilo::datadir::Find("skin/default") + "/" + inPlace;
  skinMayReplace_ =
      platform::IsDirectory(chosen) || (fallback != chosen && platform::IsDirectory(fallback));
}

// Once the constructor has ruled the skins out, the path is simply joined and SkinMap is not
// called. The flag starts as true, so the constructor's early return for ".." keeps the full
// lookup.
std::string MenuPictureFolder::Path(const std::string& name) const {
  return skinMayReplace_ ? MenuPicturePath(dir_ + "/" + name) : dir_ + "/" + name;
}

// Compares the pieces in place instead of building the joined path. The length is tested first,
// which keeps the index of the slash in range and leaves no room for anything between folder and
// name: "Menu/A" and "b.png" need exactly 6 + 1 + 5 = 12 bytes.
bool MenuPictureFolder::IsOwn(const std::string& path, const std::string& name) const {
  return path.size() == dir_.size() + 1 + name.size() && path.starts_with(dir_) &&
         path[dir_.size()] == '/' && path.ends_with(name);
}

void CheckMenuPicture(const std::string& path, int64_t depth, ProblemSink& problems) {
  vexilo::Result<vexilo::SurfacePtr> decoded = platform::DecodePicture(path);
  if (!decoded) {
    problems.Report(path, Severity::Error,
                    "cannot be decoded (" + decoded.Error() +
                        "): the launcher stops when it lays out the page");
    return;
  }
  const vexilo::SurfacePtr picture = std::move(decoded.Value);
  const int64_t w = picture->w, h = picture->h;
  // Does not end the check: a picture of 5000 x 5000 is also reported as scaled by the tests
  // below. A side of exactly 4096 is still accepted.
  if (w > kHugeSide || h > kHugeSide) {
    problems.Report(path, Severity::Warning,
                    "is huge (" + sizeText(w, h) + ", over " + std::to_string(kHugeSide) +
                        " pixels on a side): decoding it is slow and takes much memory; draw menu "
                        "pictures at " +
                        sizeText(IconWidth, IconHeight));
  }
  // From depth 2 on the box is square and derived from the width alone: 80 - 6 = 74. Small
  // pictures are scaled up to it too, so the test is for a different size, not just a larger one.
  // A square picture of IconWidth gets no finding.
  if (depth >= 2) {
    const int64_t box = IconWidth - kSubPageShrink;
    if (w != h) {
      problems.Report(path, Severity::Warning,
                      "is " + sizeText(w, h) + ": a sub-menu page scales it to " +
                          sizeText(box, box) + " without keeping its shape");
    } else if (w != IconWidth) {
      problems.Report(
          path, Severity::Note,
          "is " + sizeText(w, h) + ": a sub-menu page scales it to " + sizeText(box, box));
    }
  } else if (w > IconWidth || h > IconHeight) {
    if (w != h) {
      problems.Report(path, Severity::Warning,
                      "is " + sizeText(w, h) + ": scaled to " + sizeText(IconWidth, IconHeight) +
                          " without keeping its shape");
    } else {
      problems.Report(
          path, Severity::Note,
          "is " + sizeText(w, h) + ": scaled down to " + sizeText(IconWidth, IconHeight));
    }
  } else if (w < IconWidth || h < IconHeight) {
    // Reached only when neither side is too large, so at least one is too small. A picture of
    // exactly the icon's size matches no branch and goes unreported.
    problems.Report(path, Severity::Note,
                    "is " + sizeText(w, h) +
                        ": drawn at its own size from the top-left corner of the " +
                        sizeText(IconWidth, IconHeight) + " box, not centred in it");
  }
  const SDL_PixelFormat* format = picture->format;
  if (format->BytesPerPixel != 4) {
    // Either an alpha channel or a colour key counts as transparency. A plain 24-bit picture has
    // neither and gets the remark about covering its box.
    const bool transparent = format->Amask != 0 || SDL_HasColorKey(picture.get()) == SDL_TRUE;
    problems.Report(
        path, Severity::Note,
        std::to_string(format->BitsPerPixel) + "-bit picture: converted to 32 bits when loaded" +
            (transparent ? "" : "; it has no transparency, so it covers its whole box"));
  }
}

// The sink is kept by reference and must outlive this object. menuRoot is expected without a slash
// at its end, because Entry adds one before comparing.
MenuFolderCheck::MenuFolderCheck(std::string folder, int64_t depth, std::string menuRoot,
                                 ProblemSink& problems)
    : folder_(std::move(folder)),
      depth_(depth),
      menuRoot_(std::move(menuRoot)),
      problems_(problems) {}

void MenuFolderCheck::Page(const std::string& name, const PageInterface& page,
                           const PageInterface* home) {
  const std::string path = folder_ + "/" + name;
  // Pages are told apart by address, not by title, so a later folder with the same title as the
  // home page is still reported. A null home skips this finding.
  if (home != nullptr && home != &page) {
    problems_.Report(
        path, Severity::Note,
        "a page after the first: it is read, but no key leads to it; the home screen is the "
        "first folder's page, " +
            quoted(home->GetName()) + ", and sub-menus are folders inside it");
  }
  if (hidden(name)) {
    problems_.Report(
        path, Severity::Warning,
        "a hidden name, but the page is shown all the same, titled " + quoted(page.GetName()));
  }
  // "10__Games" ends up here: its second "_" follows the first directly, so MenuDisplayName cuts
  // out zero characters.
  if (page.GetName().empty()) {
    problems_.Report(
        path, Severity::Warning,
        "the page title is empty: nothing follows the first \"_\" before the next one");
  }
}

void MenuFolderCheck::Entry(const std::string& name, const std::string& shown,
                            const IconItemInterface& icon, const PageInterface& page) {
  const std::string path = folder_ + "/" + name;
  const bool script = icon.GetMyType() == Number(IconType::EXE);
  const std::string caption = icon.GetLabelText();
  if (hidden(name)) {
    problems_.Report(
        path, Severity::Warning,
        "a hidden name, but the entry is shown all the same, captioned " + quoted(caption));
  }
  // The two cases exclude each other, so one cause is not reported twice. "10__Snake.sh" has an
  // empty display name; "10_.sh" has the display name ".sh", whose caption, cut at the first dot,
  // is empty.
  if (shown.empty()) {
    problems_.Report(
        path, Severity::Warning,
        "the display name is empty (nothing follows the first \"_\" before the next one): "
        "no caption, and a generated icon shows \"Pk\"");
  } else if (caption.empty()) {
    problems_.Report(
        path, Severity::Warning,
        "the caption is empty: the display name " + quoted(shown) + " starts with \".\"");
  }
  // "10_My_Game.sh" is cut to "My", which loses the ending together with the rest, so there is no
  // suffix left to replace by "png".
  if (script && shown.find('.') == std::string::npos) {
    problems_.Report(path, Severity::Warning,
                     "the display name is " + quoted(shown) +
                         ": a second \"_\" cuts the name there, so its picture is looked up as " +
                         quoted(shown) + ", without \".png\"");
  }

  // The caption is centred under its icon, whose neighbours stand a slot apart.
  const auto* item = dynamic_cast<const IconItem*>(&icon);
  // Either cast gives null for another kind of icon or page, and the width test is then left out.
  // item is used again below to find the picture.
  const auto* row = dynamic_cast<const ::sysres::UI::Page*>(&page);
  if (item != nullptr && item->Label != nullptr && row != nullptr) {
    const int64_t slot = IconWidth + row->PageIconMargin;
    const int64_t width = item->Label->Size().first;
    if (width > slot) {
      problems_.Report(path, Severity::Warning,
                       "the caption " + quoted(caption) + " is " + std::to_string(width) +
                           " pixels wide, more than the " + std::to_string(slot) +
                           " from one icon to the next: it runs into its neighbours' captions");
    }
  }

  if (script) {
    // realpath allocates the result itself when given a null buffer, so it must be released with
    // free, not delete.
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    // Mirrors the reader, which leaves a mode alone only when it knows that the real path lies
    // outside. An unresolved path or an empty root therefore counts as inside. The added slash
    // keeps a sibling such as "/a/Menu2" from matching the root "/a/Menu".
    const bool inside = real == nullptr || menuRoot_.empty() ||
                        std::string(real.get()).starts_with(menuRoot_ + "/");
    if (inside) checkScriptMode(path, problems_);
  }
  if (icon.GetMyType() == Number(IconType::FUNC)) {
    problems_.Report(
        path, Severity::Note,
        "a function package (it holds \"" + plugin_flag +
            "\"): shown as an icon that starts nothing in this shell; its folder is not read");
  }

  const std::string picture = MenuPictureName(shown, script);
  // emplace keeps an existing owner, so a third entry with the same picture name is also reported
  // against the first. "10_Snake.sh" and "20_Snake" clash this way, both asking for "Snake.png".
  auto [owner, first] = pictureOwner_.emplace(picture, name);
  if (!first) {
    problems_.Report(path, Severity::Warning,
                     "its picture is looked up as " + quoted(picture) + ", as that of " +
                         quoted(owner->second) + ": both show the same picture");
  }
  if (item != nullptr && !item->ImageName.empty()) {
    CheckMenuPicture(item->ImageName, depth_, problems_);
  } else {
    const std::string lookedFor = MenuPicturePath(folder_ + "/" + picture);
    // Bytes below 0x80 are whole ASCII letters, while a UTF-8 letter beyond ASCII takes several
    // bytes from 0x80 up. In "aé" the second byte is only half of the "é". The size tests come
    // first, so no byte past a short name is judged.
    const bool wholeLetters =
        shown.empty() || (static_cast<unsigned char>(shown[0]) < 0x80 &&
                          (shown.size() < 2 || static_cast<unsigned char>(shown[1]) < 0x80));
    if (wholeLetters) {
      problems_.Report(path, Severity::Note,
                       "no picture at " + lookedFor + ": a generated icon shows " +
                           quoted(generatedLetters(shown)));
    } else {
      problems_.Report(
          path, Severity::Warning,
          "no picture at " + lookedFor +
              ": the generated icon is made of the display name's first two bytes, which are "
              "not whole letters here, so it shows garbled letters");
    }
  }
}

// Judged only in Finish, because a picture can sort before the entry that uses it: "Apple.png" is
// listed before "B_Apple.sh".
void MenuFolderCheck::Skipped(const std::string& name) {
  skipped_.push_back(name);
}

void MenuFolderCheck::Finish(const PageInterface* page, bool noPages) {
  for (const std::string& name : skipped_) {
    const std::string path = folder_ + "/" + name;
    if (depth_ > 0 && pictureOwner_.count(name) != 0) continue;  // some entry's picture
    // The order of the cases decides the wording: a hidden name is reported as hidden even if it
    // is also a dangling link.
    if (hidden(name)) {
      problems_.Report(path, Severity::Note, "a hidden file: not shown");
    } else if (!platform::FileExists(path)) {
      struct stat st {};
      // errno is read only after stat has failed, when it holds the reason. stat follows links, so
      // a circle of them gives ELOOP, and other failures are worded as a missing target.
      const bool loop = ::stat(path.c_str(), &st) != 0 && errno == ELOOP;
      problems_.Report(
          path, Severity::Warning,
          loop ? "a loop of symbolic links (following it leads back to a link on the way): "
                 "not shown"
               : "a symbolic link to nothing: not shown");
    } else if (depth_ == 0) {
      problems_.Report(
          path, Severity::Warning,
          "a file directly in the menu folder is not shown: entries belong in a page's "
          "folder");
    } else if (name.ends_with(".png")) {
      problems_.Report(
          path, Severity::Warning,
          "a picture that no entry uses: pictures are named after an entry's display name "
          "(Snake.png for 10_Snake.sh or for a folder 10_Snake)");
    } else if (name.size() >= IconExt.size() &&
               strcasecmp(name.c_str() + name.size() - IconExt.size(), IconExt.c_str()) == 0) {
      // The name has the right ending, in either case of letters as the reader accepts it, and
      // something exists there. What made the reader pass it over is its kind, for example a named
      // pipe.
      problems_.Report(path, Severity::Warning, "not a regular file: not shown");
    } else {
      problems_.Report(
          path, Severity::Warning,
          "not shown: only files whose names end in \"" + IconExt + "\" become entries");
    }
  }
  if (depth_ > 0 && page != nullptr && page->GetIcons().empty()) {
    problems_.Report(
        folder_, Severity::Warning,
        "the page " + quoted(page->GetName()) + " has no entries: it shows an empty row");
  }
  if (depth_ == 0 && noPages) {
    problems_.Report(
        folder_, Severity::Warning,
        "no pages: the home screen shows only the bars; each folder directly in the menu "
        "folder becomes a page");
  }
}

}  // namespace sysres::UI
