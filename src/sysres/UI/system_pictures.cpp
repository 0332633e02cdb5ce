#include "sysres/UI/system_pictures.h"

#include "sysres/UI/util_funcs.h"
#include "sysres/platform/pictures.h"
#include "sysres/problems.h"
#include "vexilo/datadir/datadir.h"
#include "vexilo/image/image.h"

namespace sysres::UI {

const std::vector<SystemPicture>& SystemPictures() {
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

vexilo::SurfacePtr LoadSystemPicture(const SystemPicture& picture, const std::string& path) {
  auto load = [&picture](const std::string& file, std::string& error) {
    return picture.Converted ? platform::TryLoadPicture(file, error)
                             : platform::DecodePicture(file, error);
  };
  if (CurrentProblemSink() == nullptr) {
    return picture.Converted ? platform::LoadPicture(path) : vexilo::image::Load(path);
  }
  std::string error;
  if (vexilo::SurfacePtr s = load(path, error)) return s;
  const std::string fallback =
      vexilo::datadir::Find("skin/default") + "/" + picture.Folder + picture.File;
  std::string why = "cannot be used (" + error + ")";
  if (fallback != path) {
    std::string fallbackError;
    if (vexilo::SurfacePtr s = load(fallback, fallbackError)) {
      // A checker reports the skin's pictures itself.
      if (!Checking())
        Report(path, Severity::Error,
               why + ": the default skin's " + fallback + " is used instead");
      return s;
    }
    why += ", nor can the default skin's " + fallback + " (" + fallbackError + ")";
  }
  if (!Checking()) Report(path, Severity::Error, why + ": nothing is drawn in its place");
  // Zeroed pixels with an alpha channel: transparent, with every frame where the bars cut it.
  return vexilo::surface::Surface(picture.FrameWidth, picture.FrameHeight * picture.Frames);
}

std::string IconPoolKey(const std::string& file) {
  return file.substr(0, file.find('.'));
}

}  // namespace sysres::UI
