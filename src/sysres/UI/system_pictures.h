#pragma once
// The skin's system pictures: where the shell looks for each, and the frame size and number of
// frames it cuts from it. The bars, the icon pool, the page selector and the generated icons take
// their file names from here, and the skin checker checks a skin against the same table.
#include <cstdint>
#include <string>
#include <vector>

#include "sysres/problems.h"
#include "vexilo/surface/surface.h"

namespace sysres::UI {

struct SystemPicture {
  const char* Folder;  // below the skin, with a trailing '/'
  const char* File;
  // The shell maps the folder into the skin tree (SkinMap) and appends the file, so a skin that
  // has the folder must hold the file too; otherwise it maps the whole path, file by file.
  bool MapsFolder;
  int64_t FrameWidth;
  int64_t FrameHeight;
  int64_t
      Frames;  // a vertical strip: frame k is rows k * FrameHeight ... (k + 1) * FrameHeight - 1
  // Loaded through LoadPicture, which converts any depth to 32 bits; otherwise used as decoded.
  bool Converted;
  // Without it the launcher stops; otherwise nothing is drawn in its place.
  bool Required;
  const char* Use;  // what the shell shows with it, for authors
};

inline constexpr const char* kTitleBarFolder = "sysres/pocketron/titlebar_icons/";
inline constexpr const char* kFootBarFolder = "sysres/pocketron/footbar_icons/";
inline constexpr const char* kIconFolder = "sysres/pocketron/icons/";

inline constexpr SystemPicture kWifiPicture{
    kTitleBarFolder,
    "wifi.png",
    true,
    18,
    18,
    5,
    false,
    true,
    "the Wi-Fi state in the title bar, frames 0-4 from no signal to full"};
inline constexpr SystemPicture kChargingPicture{
    kTitleBarFolder,
    "withcharging.png",
    true,
    18,
    18,
    9,
    false,
    true,
    "the battery while charging, frames 0-8 from empty to full"};
inline constexpr SystemPicture kDischargingPicture{
    kTitleBarFolder,
    "without_charging.png",
    true,
    18,
    18,
    9,
    false,
    true,
    "the battery while not charging, frames 0-8 from empty to full"};
inline constexpr SystemPicture kBatteryUnknownPicture{kTitleBarFolder,
                                                      "battery_unknown.png",
                                                      true,
                                                      18,
                                                      18,
                                                      1,
                                                      false,
                                                      true,
                                                      "the battery when its state cannot be read"};
inline constexpr SystemPicture kSoundVolumePicture{
    kTitleBarFolder,
    "soundvolume.png",
    true,
    18,
    18,
    4,
    false,
    true,
    "the sound volume, frames 0-3 from muted to loud"};
inline constexpr SystemPicture kFootBarPicture{kFootBarFolder,
                                               "footbar.png",
                                               true,
                                               18,
                                               18,
                                               5,
                                               false,
                                               true,
                                               "the key pictures of the foot bar: Nav, X, Y, A, B"};
inline constexpr SystemPicture kSelectorPicture{kIconFolder,
                                                "blueselector.png",
                                                true,
                                                92,
                                                92,
                                                1,
                                                false,
                                                false,
                                                "the selector drawn behind the chosen menu icon"};
inline constexpr SystemPicture kCornersPicture{
    kIconFolder,
    "roundcorners.png",
    true,
    10,
    10,
    4,
    false,
    false,
    "the bars' rounded corners: top-left, top-right, bottom-left, bottom-right"};
inline constexpr SystemPicture kBlankPicture{
    "pocketron/",
    "blank.png",
    false,
    80,
    80,
    1,
    true,
    true,
    "the tile of a generated two-letter icon, for entries without a picture"};

// Every system picture, in the order a skin author would read about them.
const std::vector<SystemPicture>& SystemPictures();

// Where the shell loads the picture from with the current skin (the path unchanged when neither
// this skin nor the default one has it).
std::string SystemPicturePath(const SystemPicture& picture);

// The system picture at path (its place in the current skin), as the bars use it: converted to
// 32 bits when the table says so. A picture that cannot be loaded is reported (the launcher
// stops there); the default skin's copy is used instead, and when that cannot be loaded either,
// a transparent strip of the picture's frames.
vexilo::SurfacePtr LoadSystemPicture(const SystemPicture& picture, const std::string& path,
                                     ProblemSink& problems);

// The icon pool's key for a file of its folder: the name up to its first '.'.
std::string IconPoolKey(const std::string& file);

}  // namespace sysres::UI
