/*
 * Lists the shell's system pictures, works out where the current skin keeps each of them and loads
 * one with fallbacks. Loading goes through up to three stages: the given path, the default skin's
 * copy, then an empty surface of the whole strip's size. The failure texts are gathered on the
 * way, so a single report covers them.
 */
#include "sysres/UI/system_pictures.h"

#include "sysres/UI/skin_manager.h"
#include "sysres/platform/pictures.h"
#include "sysres/problems.h"
#include "vexilo/datadir/datadir.h"
#include "vexilo/image/image.h"
#include "vexilo/log/log.h"

namespace sysres::UI {

const std::vector<SystemPicture>& SystemPictures() {
  // Built once, at the first call, and kept until the program ends, so a caller may hold on to the
  // reference.
  static const std::vector<SystemPicture> all{
      kWifiPicture,           kChargingPicture,    kDischargingPicture,
      kBatteryUnknownPicture, kSoundVolumePicture, kFootBarPicture,
      kSelectorPicture,       kCornersPicture,     kBlankPicture};
  return all;
}

std::string SystemPicturePath(const SystemPicture& picture) {
  if (picture.MapsFolder) return SkinMap(picture.Folder) + picture.File;
  return SkinMap(std::string(picture.Folder) + picture.File);
}

vexilo::SurfacePtr LoadSystemPicture(const SystemPicture& picture, const std::string& path,
                                     ProblemSink& problems) {
  auto load = [&picture](const std::string& file) {
    return picture.Converted ? platform::TryLoadPicture(file) : platform::DecodePicture(file);
  };
  vexilo::Result<vexilo::SurfacePtr> own = load(path);
  if (own) return std::move(own.Value);
  // A checker reports the skin's pictures itself.
  auto report = [&](const std::string& message) {
    if (problems.Checking()) return;
    problems.Report(
        {path, Severity::Error, message, Stop::Abort,
         vexilo::log::Sprintf("Load %s failed: %s", path.c_str(), own.Error().c_str())});
  };
  const std::string fallback =
      vexilo::datadir::Find("skin/default") + "/" + picture.Folder + picture.File;
  std::string why = "cannot be used (" + own.Error() + ")";
  // The default copy is tried only when its path differs from the one that just failed and the
  // sink lets the program go on.
  if (fallback != path && !problems.Stops()) {
    vexilo::Result<vexilo::SurfacePtr> other = load(fallback);
    if (other) {
      report(why + ": the default skin's " + fallback + " is used instead");
      return std::move(other.Value);
    }
    why += ", nor can the default skin's " + fallback + " (" + other.Error() + ")";
  }
  report(why + ": nothing is drawn in its place");
  // Zeroed pixels with an alpha channel: transparent, with every frame where the bars cut it.
  return vexilo::surface::Surface(picture.FrameWidth, picture.FrameHeight * picture.Frames);
}

std::string IconPoolKey(const std::string& file) {
  // Without a dot, find gives npos and substr keeps the whole name; "a.b.png" gives "a".
  return file.substr(0, file.find('.'));
}

}  // namespace sysres::UI
