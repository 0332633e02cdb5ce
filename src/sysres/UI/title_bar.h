#pragma once
// The strip across the top of the screen: the page's title, the sound-volume, Wi-Fi and
// battery pictures and the clock, with rounded top corners and a separator line below.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "sysres/UI/multi_icon_item.h"
#include "sysres/UI/system_pictures.h"
#include "sysres/UI/volume.h"
#include "vexilo/surface/surface.h"

namespace sysres::DBUS {
class DBusInterface;
}

namespace sysres::UI {

class MainScreen;
class SkinManager;
class TitleBar;

// A status picture of the title bar: one frame of a strip, drawn on the bar's canvas with the
// bar's position as origin.
class TitleBarIconItem : public MultiIconItem {
 public:
  // The bar holding the item. It stands beside the inherited page reference IconItem::Parent,
  // which the bar leaves null. Not owned.
  TitleBar* Parent = nullptr;

  // Stores the box, points a caption at the bar's canvas, loads the strip (never scaled).
  void Adjust(int64_t x, int64_t y, int64_t width, int64_t height, int64_t animationTime) override;
  // Caption first, then frame IconIndex; without a picture only the caption.
  void Draw() override;
};

// Frame size 18 x 18, caption alignment "VCenter", everything else zero or null.
std::unique_ptr<TitleBarIconItem> NewTitleBarIconItem();

// What the battery place shows.
enum class BatteryState { Unknown, Charging, Discharging };

// What the battery file says: the picture and charge level, and the lines CheckBatteryStat
// prints about a file it could not read.
struct BatteryReading {
  BatteryState State = BatteryState::Unknown;
  int64_t Level = 0;
  std::vector<std::string> Lines;
  bool operator==(const BatteryReading&) const = default;
};
// Reads the battery file; touches no bar, so any thread may call it.
BatteryReading ReadBattery(const std::string& path);

// The folder where the kernel lists its power supplies, one folder each.
inline constexpr const char* kPowerSupplies = "/sys/class/power_supply";
// The battery file to read: builtIn while it is a regular file; otherwise the "uevent" file of
// the first power supply in the folder (by name) whose "type" says Battery and whose "scope",
// if it has one, does not say Device (the batteries of a mouse or a game pad); otherwise
// builtIn, which then reads as missing.
std::string FindBattery(const std::string& builtIn, const std::string& supplies = kPowerSupplies);

// Hands a failed volume query to the problem sink, naming the mixer command and saying that the
// volume icon's lowest frame is shown until a later query answers (the launcher stops there).
// The volume to show for a failed query is 0.
void ReportVolumeFailure(const VolumeReply& reply, ProblemSink& problems);

class TitleBar {
 public:
  TitleBar() = default;
  TitleBar(const TitleBar&) = delete;
  TitleBar& operator=(const TitleBar&) = delete;

  int64_t PosX = 0;  // where the canvas is copied onto HWND
  int64_t PosY = 0;
  int64_t Width = 0;
  int64_t Height = 0;     // BarHeight and the separator line
  int64_t BarHeight = 0;  // without the line
  int64_t LOffset = 0;    // left margin of the title
  int64_t ROffset = 0;    // right margin of the clock
  // Name -> item. "battery" and "sound" name the same items as one of the battery entries and
  // "soundvolume"; the items themselves are owned by ownIcons.
  std::unordered_map<std::string, IconItemInterface*> Icons;
  int64_t IconWidth = 0;  // size of one status frame
  int64_t IconHeight = 0;
  int64_t BorderWidth = 0;        // thickness of the separator line
  vexilo::SurfacePtr CanvasHWND;  // the bar's own canvas, Width x Height
  SDL_Surface* HWND = nullptr;    // the display surface the canvas is copied to; not owned
  std::string Title;              // the title last drawn
  std::string FixedTime;          // shown instead of the local time when not empty
  std::string Time;               // the clock text last drawn
  // The moment the clock shows (as local time); the system clock unless replaced.
  std::function<std::time_t()> Now = [] { return std::time(nullptr); };
  int64_t InLowBackLight = 0;
  ::sysres::UI::SkinManager* SkinManager = nullptr;      // the main screen's; not owned
  ::sysres::DBUS::DBusInterface* DBusManager = nullptr;  // Wi-Fi state source; not owned
  ProblemSink* Problems = nullptr;  // the main screen's, where the bar's problems go
  std::string icon_base_path;       // folder of the bar's pictures
  TTF_Font* TitleFont = nullptr;    // from the font table; not owned
  TTF_Font* TimeFont = nullptr;     // from the font table; not owned
  std::vector<std::unique_ptr<TitleBarIconItem>> ownIcons;  // every item of Icons, once

  // Canvas, display surface, colours, problem sink and network client from the main screen; the
  // status items; battery and volume, read this once. Without readStatus neither is read: the
  // battery place shows "battery_unknown" and the sound item frame 0, until ShowBattery and
  // ShowSoundVolume say otherwise.
  void Init(MainScreen* mainScreen, bool readStatus = true);
  // The whole bar onto its canvas, then the canvas onto HWND.
  void Draw(const std::string& title);
  // True when the clock last drawn is not the one Now shows: a minute has turned since, or
  // the bar, initialised, has not been drawn yet.
  bool ClockBehind() const;
  // Background and the two top corners.
  void ClearCanvas();
  // Picks the battery picture and frame from the battery file (the Battery setting). A FIFO or
  // device in its place, or a file above kMaxBatteryFileSize, counts as unreadable.
  void CheckBatteryStat();
  static constexpr size_t kMaxBatteryFileSize = 64 * 1024;
  // The same from the given file.
  void CheckBatteryStat(const std::string& path);
  // Picks the sound frame from the system volume. A failing query is reported
  // (ReportVolumeFailure; the launcher stops there) and the lowest frame is shown.
  void SyncSoundVolume();
  // Points "battery" at the picture of the state, with the frame of the charge level.
  void ShowBattery(BatteryState state, int64_t level);
  // Sets the sound frame of a volume in percent and points "sound" at "soundvolume".
  void ShowSoundVolume(int64_t volume);
  // Wi-Fi frame 0-4 for a signal strength in percent; 0 for anything outside 1-100.
  int64_t GetWifiStrength(int64_t strength);
  void RoundRobinCheck();
  void UpdateWifiStrength();
  void SetSoundVolume(int64_t volume);
  void SetBatteryStat(int64_t level);

 private:
  TitleBarIconItem* makeItem(const std::string& key, const SystemPicture& picture, int64_t x);
  void drawItem(const std::string& key);
};

std::unique_ptr<TitleBar> NewTitleBar();

// Battery frame 0-8 for a charge level in percent; 0 outside 0-100.
int64_t BatteryFrame(int64_t level);
// Sound frame 0-3 for a volume in percent; 0 outside 0-100.
int64_t SoundVolumeFrame(int64_t volume);

}  // namespace sysres::UI
