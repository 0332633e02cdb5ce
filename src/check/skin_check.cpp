/*
 * Checks the pictures of the skin in use and reports what the launcher would do with each faulty
 * one. CheckSystemPictures first goes through the shell's table: checkPicture settles where a
 * picture comes from and whether it decodes, and checkDecoded then compares its size and pixel
 * format. checkIconFolder follows with the files of the icon folder itself. The skin is read from
 * sysres::SKIN, so it must be chosen before the call.
 */
#include "check/skin_check.h"

#include <strings.h>

#include <set>
#include <string_view>
#include <vector>

#include "sysres/UI/entry_marks.h"
#include "sysres/UI/icon_pool.h"
#include "sysres/UI/skin_manager.h"
#include "sysres/UI/system_pictures.h"
#include "sysres/platform/files.h"
#include "sysres/platform/pictures.h"
#include "sysres/problems.h"
#include "sysres/sysres.h"
#include "vexilo/datadir/datadir.h"

namespace check {

namespace {

using sysres::Severity;
namespace UI = sysres::UI;
namespace platform = sysres::platform;

std::string sizeText(int64_t w, int64_t h) {
  return std::to_string(w) + " x " + std::to_string(h);
}

// Where the shell reads the skin from: the working directory's skin/ or another data place.
std::string skinRoot(const std::string& skin) {
  // The slash at the end lets callers append a folder and file name directly.
  return vexilo::datadir::Find("skin/" + skin) + "/";
}

// What a missing picture costs, for the message.
std::string withoutIt(const UI::SystemPicture& p) {
  return p.Required ? "the launcher stops" : "nothing is drawn in its place";
}

void checkDecoded(const UI::SystemPicture& p, const std::string& path, const SDL_Surface& s,
                  sysres::ProblemSink& problems) {
  const int64_t w = s.w, h = s.h;
  // Frames lie one below the other: 3 frames of 40 x 20 call for a picture of 40 x 60.
  const int64_t wantH = p.FrameHeight * p.Frames;
  if (w != p.FrameWidth || h != wantH) {
    std::string expected = p.Frames == 1
                               ? sizeText(p.FrameWidth, p.FrameHeight)
                               : sizeText(p.FrameWidth, wantH) + ", a strip of " +
                                     std::to_string(p.Frames) + " frames of " +
                                     sizeText(p.FrameWidth, p.FrameHeight) + " one below the other";
    // Width and height can both be wrong, so the effects are gathered and then joined. With 3
    // frames of 40 x 20, a 50 x 45 picture gives ": only its left 40 columns are shown; the frames
    // past row 45 show nothing".
    std::vector<std::string> effects;
    if (w > p.FrameWidth)
      effects.push_back("only its left " + std::to_string(p.FrameWidth) + " columns are shown");
    if (w < p.FrameWidth)
      effects.push_back("it is narrower than the " + std::to_string(p.FrameWidth) +
                        " columns drawn");
    if (p.Frames > 1 && h < wantH)
      effects.push_back("the frames past row " + std::to_string(h) + " show nothing");
    if (p.Frames > 1 && h > wantH)
      effects.push_back("the rows past " + std::to_string(wantH) + " are never shown");
    if (p.Frames == 1 && h != wantH)
      effects.push_back("it is drawn where a picture of that size is laid out");
    std::string effect;
    for (const std::string& e : effects) effect += (effect.empty() ? ": " : "; ") + e;
    problems.Report(path, Severity::Warning,
                    "is " + sizeText(w, h) + " where the shell expects " + expected + " (" + p.Use +
                        ")" + effect);
  }
  const SDL_PixelFormat* f = s.format;
  if (f->BytesPerPixel == 4) return;
  const std::string bits = std::to_string(f->BitsPerPixel) + "-bit picture";
  // Conversion is asked first, so a picture that gets converted is not also warned about for
  // lacking transparency. A colour key counts as transparency even where there is no alpha mask.
  if (p.Converted) {
    problems.Report(path, Severity::Note, bits + ": converted to 32 bits when loaded");
  } else if (f->Amask == 0 && SDL_HasColorKey(const_cast<SDL_Surface*>(&s)) == SDL_FALSE) {
    problems.Report(
        path, Severity::Warning,
        bits + " without transparency: it is drawn as an opaque block; save it as 32-bit RGBA");
  } else {
    problems.Report(path, Severity::Note, bits + ": drawn as decoded, not converted");
  }
}

void checkPicture(const UI::SystemPicture& p, sysres::ProblemSink& problems) {
  // own is where this skin would hold the file, path is where the shell's lookup ends. A missing
  // or borrowed picture is reported at own, a damaged or wrongly sized one at path, the file that
  // was actually read.
  const std::string own = skinRoot(sysres::SKIN) + p.Folder + p.File;
  const std::string path = UI::SystemPicturePath(p);
  if (!platform::FileExists(path)) {
    std::string why = "missing, and the default skin has none either";
    if (p.MapsFolder && sysres::SKIN != "default" &&
        platform::IsDirectory(skinRoot(sysres::SKIN) + p.Folder)) {
      // The folder is mapped as a whole: having it hides the default skin's copy of every file.
      why = "missing: this skin has the folder " + std::string(p.Folder) +
            ", so the shell looks for the file only there, not in the default skin";
    }
    problems.Report(own, p.Required ? Severity::Error : Severity::Warning,
                    why + ": " + withoutIt(p));
    return;
  }
  // Borrowing is only a note, and the checks go on with the default skin's file.
  if (path != own && sysres::SKIN != "default") {
    problems.Report(own, Severity::Note,
                    "not in this skin: the default skin's " + path + " is used");
  }
  vexilo::Result<vexilo::SurfacePtr> s = platform::DecodePicture(path);
  if (!s) {
    // The icon pool loads every picture of its folder and stops on one it cannot decode,
    // whether the shell draws it or not.
    if (std::string_view(p.Folder) == UI::kIconFolder) {
      problems.Report(
          path, Severity::Error,
          "cannot be decoded (" + s.Error() +
              "): the icon pool loads every picture of its folder, so the launcher stops");
    } else {
      problems.Report(path, p.Required ? Severity::Error : Severity::Warning,
                      "cannot be decoded (" + s.Error() + "): " + withoutIt(p));
    }
    return;
  }
  checkDecoded(p, path, *s.Value, problems);
}

// Looks at the icon folder as the pool loads it: names it passes over, names that collide, and
// pictures the shell does not use. Without a folder or a listing there is nothing to go through,
// so either case ends in one error.
void checkIconFolder(sysres::ProblemSink& problems) {
  const std::string folder = UI::SkinMap(UI::kIconFolder);
  if (!platform::IsDirectory(folder)) {
    // Neither this skin nor the default one has it: named where this skin would hold it.
    std::string own = skinRoot(sysres::SKIN) + UI::kIconFolder;
    // Drops the slash at the end of kIconFolder, so the finding names the folder as a plain path.
    own.pop_back();
    problems.Report(
        own, Severity::Error,
        "missing, and the default skin has none either: the icon pool cannot list it, so "
        "the launcher stops");
    return;
  }
  platform::DirListing listing = platform::ListDir(folder);
  if (!listing) {
    std::string named = folder;
    while (named.size() > 1 && named.ends_with("/")) named.pop_back();
    problems.Report(named, Severity::Error,
                    "cannot be listed (" + listing.Error() + "): the launcher stops");
    return;
  }
  // Holds keys, not file names, since the pool knows a picture by its key.
  std::set<std::string> used;
  for (const UI::SystemPicture& p : UI::SystemPictures()) {
    if (std::string_view(p.Folder) == UI::kIconFolder) used.insert(UI::IconPoolKey(p.File));
  }
  // Optional: without it the shell draws its own star.
  used.insert(UI::kFavouriteMarkName);
  const std::vector<std::string> loaded = UI::IconPoolFiles(folder, listing.Value.Names);
  const std::set<std::string> loadedSet(loaded.begin(), loaded.end());
  std::string base = folder;
  if (!base.ends_with("/")) base += "/";
  for (const std::string& name : listing.Value.Names) {
    if (loadedSet.count(name) != 0 || platform::IsDirectory(base + name)) continue;
    // Only an ending that differs in case, as in "a.PNG", earns a warning; a file such as "a.txt"
    // is passed over silently. The length test keeps the pointer inside the name.
    if (name.size() >= 4 && strcasecmp(name.c_str() + name.size() - 4, ".png") == 0) {
      problems.Report(
          base + name, Severity::Warning,
          "not loaded: the icon pool takes only names ending in \".png\" in lower case");
    }
  }
  for (size_t i = 0; i < loaded.size(); ++i) {
    const std::string key = UI::IconPoolKey(loaded[i]);
    // Stops at the next name with the same key, so of a.1.png, a.2.png and a.3.png the first is
    // reported as replaced by the second, and the second by the third. The message is right only
    // while loaded is in byte order.
    for (size_t j = i + 1; j < loaded.size(); ++j) {
      if (UI::IconPoolKey(loaded[j]) == key) {
        problems.Report(
            base + loaded[i], Severity::Warning,
            "replaced by " + loaded[j] + ": both give the picture name " + key +
                " (the name up to the first \".\"), and the later one in byte order wins");
        break;
      }
    }
    // Keys the shell draws go no further. The others are still decoded, because an unused picture
    // that fails stops the launcher as well.
    if (used.count(key) != 0) continue;
    if (vexilo::Result<vexilo::SurfacePtr> s = platform::DecodePicture(base + loaded[i]); !s) {
      problems.Report(base + loaded[i], Severity::Error,
                      "cannot be decoded (" + s.Error() +
                          "): the icon pool loads every picture of its folder, "
                          "so the launcher stops");
    } else {
      problems.Report(base + loaded[i], Severity::Note,
                      "loaded by the icon pool, but the shell does not use it");
    }
  }
}

}  // namespace

void CheckSystemPictures(sysres::ProblemSink& problems) {
  for (const UI::SystemPicture& p : UI::SystemPictures()) checkPicture(p, problems);
  checkIconFolder(problems);
}

}  // namespace check
