#include "sysres/UI/system_pictures.h"

#include "sysres/UI/util_funcs.h"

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

std::string IconPoolKey(const std::string& file) {
  return file.substr(0, file.find('.'));
}

}  // namespace sysres::UI
