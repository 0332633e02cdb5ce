/*
 * Builds the top bar, turns battery, volume and Wi-Fi readings into frames of picture strips, and
 * paints it all on the bar's own canvas before copying that to the display surface. NewTitleBar
 * sets sizes, fonts and the picture folder; Init must follow, because it makes the canvas and the
 * items that the later steps look up by name. Battery and volume are chosen ahead of drawing, by
 * pointing the "battery" and "sound" entries of Icons at an item with its frame set. Wi-Fi, in
 * contrast, is asked for anew at each Draw.
 */
#include "sysres/UI/title_bar.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <sstream>

#include "sysres/DBUS/dbus.h"
#include "sysres/UI/bar_parts.h"
#include "sysres/UI/constants.h"
#include "sysres/UI/fonts.h"
#include "sysres/UI/lookup.h"
#include "sysres/UI/main_screen.h"
#include "sysres/UI/skin_manager.h"
#include "sysres/UI/volume.h"
#include "sysres/platform/files.h"
#include "sysres/problems.h"
#include "sysres/sysres.h"
#include "vexilo/draw/line.h"
#include "vexilo/file/file.h"
#include "vexilo/font/font.h"
#include "vexilo/log/log.h"

namespace sysres::UI {

namespace {

// The first range (both ends included) holding the value, by position; 0 when none does.
template <size_t N>
int64_t rangeFrame(const std::array<std::array<int64_t, 2>, N>& ranges, int64_t value) {
  // Ranges are tried in order, so where two of them share an end the earlier position is the
  // result.
  for (size_t i = 0; i < N; ++i) {
    if (value >= ranges[i][0] && value <= ranges[i][1]) return static_cast<int64_t>(i);
  }
  // The same result as a hit in the first range: callers cannot tell an out-of-range value from
  // the lowest frame.
  return 0;
}

// A decimal integer with an optional sign and nothing else; 0 for anything that is not one
// (an out-of-range number lies outside every battery range anyway).
int64_t decimalOrZero(const std::string& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Empty text and a lone sign both end here.
  if (i == text.size()) return 0;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    // Tested before multiplying, since signed overflow is undefined. With 922337203685477580 read
    // so far, a next digit 7 still fits and gives INT64_MAX, while 8 gives 0.
    if (value > (INT64_MAX - (text[i] - '0')) / 10) return 0;
    value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

std::string trimSpaces(const std::string& line) {
  // Only blanks are cut; a tab or carriage return at either end stays part of the text.
  size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

std::vector<std::string> splitAll(const std::string& text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(sep, start);
    // At the last part, at is npos and the count is far too large, which substr cuts to the rest
    // of the text. So "a=" gives "a" and "", and an empty text gives one empty part.
    parts.push_back(text.substr(start, at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

// The local time of the moment as two-digit 24-hour hours, a colon and two-digit minutes.
std::string clockText(std::time_t now) {
  std::tm local{};
  // The reentrant form fills the caller's own struct, so it shares no static buffer with other
  // threads.
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M", &local);
  return text;
}

}  // namespace

// The ranges join without gaps: 6 gives frame 0, 7 gives 1 and 91 to 100 give 8. A level of 101
// falls outside and gives 0, the same frame as an empty battery.
int64_t BatteryFrame(int64_t level) {
  static constexpr std::array<std::array<int64_t, 2>, 9> ranges{
      {{0, 6}, {7, 15}, {16, 20}, {21, 30}, {31, 50}, {51, 60}, {61, 80}, {81, 90}, {91, 100}}};
  return rangeFrame(ranges, level);
}

int64_t SoundVolumeFrame(int64_t volume) {
  // The ranges share their ends; the first one wins, so 10 gives 0 and 30 gives 1.
  static constexpr std::array<std::array<int64_t, 2>, 4> ranges{
      {{0, 10}, {10, 30}, {30, 70}, {70, 100}}};
  return rangeFrame(ranges, volume);
}

// ---------------------------------------------------------------------------------------------
// TitleBarIconItem

void TitleBarIconItem::Adjust(int64_t x, int64_t y, int64_t width, int64_t height,
                              int64_t animationTime) {
  // Parent is the bar here, not the inherited member of that name, so it has to be set before this
  // call.
  MultiIconItem::adjustInBar(Parent, x, y, width, height, animationTime);
}

void TitleBarIconItem::Draw() {
  if (Parent == nullptr) return;  // an item no bar holds has nowhere to draw
  const int64_t originX = Parent->PosX;
  const int64_t originY = Parent->PosY;
  drawCaption(originX, originY, false);
  if (ImgSurf == nullptr) return;
  MultiIconItem::blitFrame(Parent->CanvasHWND.get(), originX, originY);
}

std::unique_ptr<TitleBarIconItem> NewTitleBarIconItem() {
  return newBarIconItem<TitleBarIconItem>();
}

// ---------------------------------------------------------------------------------------------
// TitleBar

std::unique_ptr<TitleBar> NewTitleBar() {
  auto bar = std::make_unique<TitleBar>();
  bar->Width = sysres::UI::Width;
  bar->BarHeight = TitleBar_BarHeight;
  // One row more than the bar itself, for the separator that Draw puts at y = BarHeight.
  bar->Height = bar->BarHeight + 1;
  bar->LOffset = 3;
  bar->ROffset = 3;
  bar->IconWidth = 18;
  bar->IconHeight = 18;
  bar->BorderWidth = 1;
  // Resolved once, here; makeItem later appends file names to this text, so the folder must keep
  // its trailing slash.
  bar->icon_base_path = SkinMap(kTitleBarFolder);
  bar->TitleFont = Lookup(Fonts, "varela12");
  bar->TimeFont = Lookup(Fonts, "varela16");
  return bar;
}

TitleBarIconItem* TitleBar::makeItem(const std::string& key, const SystemPicture& picture,
                                     int64_t x) {
  auto item = NewTitleBarIconItem();
  item->MyType = Number(IconType::STAT);
  item->ImageName = icon_base_path + picture.File;
  // Set before Adjust and Draw, which both reach the bar through it.
  item->Parent = this;
  item->Problems = Problems;
  // A program that reports problems gets a replacement for a picture it cannot load; the
  // launcher loads it in Adjust, with its stop.
  if (ProblemSink& problems = Given(Problems); !problems.Stops())
    item->SetImgSurf(LoadSystemPicture(picture, item->ImageName, problems));
  // Centred in the bar: 9 + 3 = 12 with the default sizes.
  item->Adjust(x, IconHeight / 2 + (BarHeight - IconHeight) / 2, IconWidth, IconHeight, 0);
  // Taken before the move below. The item itself stays where it is when ownership passes to
  // ownIcons, even if that vector grows later, so the pointer in Icons remains valid as long as
  // the bar keeps the item.
  TitleBarIconItem* raw = item.get();
  Icons[key] = raw;
  ownIcons.push_back(std::move(item));
  return raw;
}

// mainScreen must not be null and must outlive the bar's use, as its surface, skin manager and
// network client are kept as plain pointers. They are read once: if the main screen later takes
// another surface, the bar still copies to the old one.
void TitleBar::Init(MainScreen* mainScreen, bool readStatus) {
  CanvasHWND = vexilo::surface::Surface(Width, Height);
  HWND = mainScreen->HWND;
  SkinManager = mainScreen->SkinManager.get();
  DBusManager = mainScreen->DBusManager.get();
  Problems = mainScreen->Problems;

  // The x values given here are only starting places (23 and 44 with 18-pixel icons); Draw
  // computes new ones from the width of the clock text.
  makeItem("wifistatus", kWifiPicture, IconWidth + 5);
  makeItem("battery_charging", kChargingPicture, 2 * IconWidth + 8);
  makeItem("battery_discharging", kDischargingPicture, 2 * IconWidth + 8);
  makeItem("battery_unknown", kBatteryUnknownPicture, 2 * IconWidth + 8);
  // Has to come after the three battery items, because ShowBattery finds them by name in Icons.
  if (readStatus) {
    CheckBatteryStat();
  } else {
    ShowBattery(BatteryState::Unknown, 0);
  }
  // Made before the volume is read, since ShowSoundVolume looks this item up to set its frame.
  makeItem("soundvolume", kSoundVolumePicture, 2 * IconWidth + 8);
  if (readStatus) {
    SyncSoundVolume();
  } else {
    ShowSoundVolume(0);
  }

  addRoundCorners(this, NewTitleBarIconItem());

  if (DBusManager != nullptr && DBusManager->IsWifiConnectedNow()) {
    std::fputs("wifi is connected", stderr);
    std::fprintf(stderr, "%lld", static_cast<long long>(DBusManager->WifiStrength()));
    std::fflush(stderr);
  }
}

void TitleBar::CheckBatteryStat() {
  // The setting is read at each call, so a changed path takes effect at the next check.
  CheckBatteryStat(sysres::Battery);
}

BatteryReading ReadBattery(const std::string& path) {
  BatteryReading reading;
  vexilo::Result<std::string> text = vexilo::file::ReadRegular(path, TitleBar::kMaxBatteryFileSize);
  if (!text) {
    // A file that is too large says so first; every unreadable one gets the usual line.
    if (text.Error().find("too large") != std::string::npos) reading.Lines.push_back(text.Error());
    reading.Lines.push_back("Could not open file  " + path);
    // State is still Unknown here, which makes ShowBattery choose the picture for an unreadable
    // battery.
    return reading;
  }
  std::unordered_map<std::string, std::string> values;
  std::istringstream file(text.Value);
  std::string line;
  while (std::getline(file, line)) {
    // Blanks are cut from the ends of the line only, so a blank next to the '=' would stay in the
    // key or the value.
    std::vector<std::string> parts = splitAll(trimSpaces(line), '=');
    if (parts.size() < 2) continue;
    // Parts after a second '=' are dropped; a later line with the same key wins.
    values[parts[0]] = parts[1];
  }

  // Text that is not a plain integer, such as "85%", counts as level 0.
  reading.Level = decimalOrZero(Lookup(values, "POWER_SUPPLY_CAPACITY"));
  auto status = values.find("POWER_SUPPLY_STATUS");
  // A file without a status line still needs a picture at the battery place: the unknown one.
  if (status != values.end()) {
    // The match is exact: every other status, "Full" and "Not charging" included, selects the
    // discharging strip.
    reading.State =
        status->second == "Charging" ? BatteryState::Charging : BatteryState::Discharging;
  }
  return reading;
}

namespace {

// A short sysfs attribute's first line, without the line end; "" when it cannot be read.
std::string attribute(const std::string& path) {
  vexilo::Result<std::string> text = vexilo::file::ReadRegular(path, 4096);
  if (!text) return "";
  // Without a line end, find gives npos and the whole text is taken.
  std::string line = text.Value.substr(0, text.Value.find('\n'));
  return trimSpaces(line);
}

}  // namespace

std::string FindBattery(const std::string& builtIn, const std::string& supplies) {
  if (platform::IsAFile(builtIn)) return builtIn;
  platform::DirListing listing = platform::ListDir(supplies);
  if (!listing) return builtIn;
  for (const std::string& name : listing.Value.Names) {
    const std::string dir = supplies + "/" + name;
    // The scope is read only for batteries. An absent or unreadable scope gives "", which is not
    // "Device", so such a supply is accepted.
    if (attribute(dir + "/type") != "Battery" || attribute(dir + "/scope") == "Device") continue;
    // A battery without this file is passed over and the search goes on with the next supply.
    if (platform::IsAFile(dir + "/uevent")) return dir + "/uevent";
  }
  return builtIn;
}

// Reading and showing are separate steps: ReadBattery can run on another thread, and its result
// can then be given to ShowBattery where the bar is used.
void TitleBar::CheckBatteryStat(const std::string& path) {
  const BatteryReading reading = ReadBattery(path);
  for (const std::string& line : reading.Lines) vexilo::log::Println(line);
  ShowBattery(reading.State, reading.Level);
}

// Only the entry "battery" is redirected; the three items stay in Icons under their own names.
// Discharging at 55, for example, sets frame 5 on "battery_discharging" and points "battery" at
// it. For Unknown the level is ignored, as that picture has a single frame.
void TitleBar::ShowBattery(BatteryState state, int64_t level) {
  if (state == BatteryState::Unknown) {
    Icons["battery"] = Lookup(Icons, "battery_unknown");
    return;
  }
  IconItemInterface* item =
      Lookup(Icons, state == BatteryState::Charging ? "battery_charging" : "battery_discharging");
  if (item != nullptr) item->SetIconIndex(BatteryFrame(level));
  Icons["battery"] = item;
}

void ReportVolumeFailure(const VolumeReply& reply, ProblemSink& problems) {
  // The mixer command's words joined by single blanks, which name the source of the problem in the
  // report.
  std::string command;
  for (const std::string& word : MixerCommand(ProgramMixer()))
    command += (command.empty() ? "" : " ") + word;
  problems.Report({command, Severity::Error,
                   "get volume failed: " + reply.Error() +
                       "; the volume icon's lowest frame is shown until a later query answers",
                   Stop::Abort, "get volume failed: " + reply.Error()});
}

void TitleBar::SyncSoundVolume() {
  VolumeReply reply = GetVolume();
  if (!reply) {
    // Control comes back only if the sink does not stop the program; the icon then falls to its
    // lowest frame instead of keeping an old volume.
    ReportVolumeFailure(reply, Given(Problems));
    ShowSoundVolume(0);
    return;
  }
  vexilo::log::Println(
      vexilo::log::Sprintf("current volume: %lld", static_cast<long long>(reply.Value)));
  ShowSoundVolume(reply.Value);
}

void TitleBar::ShowSoundVolume(int64_t volume) {
  IconItemInterface* item = Lookup(Icons, "soundvolume");
  // A volume of 55 sets frame 2.
  if (item != nullptr) item->SetIconIndex(SoundVolumeFrame(volume));
  Icons["sound"] = item;
}

int64_t TitleBar::GetWifiStrength(int64_t strength) {
  // Zero must be caught first, because the range 0 to 25 below would give it frame 1. The entry
  // for -2 and -1 holds position 0, so that position and frame number agree: 25 gives 1, 26 gives
  // 2 and 100 gives 4.
  if (strength == 0) return 0;
  static constexpr std::array<std::array<int64_t, 2>, 5> ranges{
      {{-2, -1}, {0, 25}, {25, 50}, {50, 75}, {75, 100}}};
  return rangeFrame(ranges, strength);
}

void TitleBar::RoundRobinCheck() {}
void TitleBar::UpdateWifiStrength() {}
void TitleBar::SetSoundVolume(int64_t) {}
void TitleBar::SetBatteryStat(int64_t) {}

void TitleBar::drawItem(const std::string& key) {
  if (IconItemInterface* item = Lookup(Icons, key)) item->Draw();
}

void TitleBar::ClearCanvas() {
  // Fills the whole canvas, so everything else, the corners included, has to be drawn after it.
  vexilo::surface::Fill(CanvasHWND.get(), *SkinManager->GiveColor("TitleBg"));
  drawRoundCorners(*this, 5, 0);
}

bool TitleBar::ClockBehind() const {
  if (CanvasHWND == nullptr) return false;  // never drawn: nothing to bring up to date
  // Must pick its text the same way as Draw does, or the two would never agree and the bar would
  // seem out of date all the time. Before the first Draw, Time is empty and so differs from any
  // clock text.
  return Time != (FixedTime.empty() ? clockText(Now()) : FixedTime);
}

void TitleBar::Draw(const std::string& title) {
  if (CanvasHWND == nullptr) return;  // not initialised
  ClearCanvas();
  Title = title;

  // The clock is read once, so the text that is measured, drawn and remembered for ClockBehind is
  // the same even if the minute turns meanwhile.
  const std::string time = FixedTime.empty() ? clockText(Now()) : FixedTime;
  Time = time;
  const auto [tw, th] = vexilo::font::Size(TimeFont, time);
  const int64_t titleHeight = vexilo::font::Size(TitleFont, Title).second;
  auto textColor = SkinManager->GiveColor("Text");

  {
    vexilo::SurfacePtr text = vexilo::font::Render(TitleFont, Title, true, *textColor, nullptr);
    SDL_Rect pos{static_cast<int>(std::min(sysres::UI::Width, LOffset)),
                 static_cast<int>(std::min(sysres::UI::Height, (BarHeight - titleHeight) / 2)), 0,
                 0};
    vexilo::surface::Blit(CanvasHWND.get(), text.get(), &pos, nullptr);
  }
  {
    vexilo::SurfacePtr text = vexilo::font::Render(TimeFont, time, true, *textColor, nullptr);
    // Two halvings, so the right edge is at 317 for an even width and 318 for an odd one.
    SDL_Rect pos{static_cast<int>(std::min(sysres::UI::Width, Width - tw / 2 - ROffset - tw / 2)),
                 static_cast<int>(std::min(sysres::UI::Height, (BarHeight - th) / 2)), 0, 0};
    vexilo::surface::Blit(CanvasHWND.get(), text.get(), &pos, nullptr);
  }

  // The pictures are placed leftwards from the clock, so a wider time text shifts them all. With a
  // bar 320 wide and a clock text 40 wide, base is 320 - 40 - 3 - 54 = 223: sound goes to 223,
  // Wi-Fi to 246 and battery to 267, while the clock text starts at 277.
  const int64_t base = Width - tw - ROffset - 3 * IconWidth;
  // The same height as in makeItem, so moving an item changes only its x.
  const int64_t y = IconHeight / 2 + (BarHeight - IconHeight) / 2;
  if (IconItemInterface* sound = Lookup(Icons, "sound")) sound->NewCoord(base, y);
  if (IconItemInterface* battery = Lookup(Icons, "battery")) {
    battery->NewCoord(base + 2 * IconWidth + 8, y);
  }

  // Stays 0, the no-signal frame, when there is no network client or no connection.
  int64_t wifiFrame = 0;
  if (DBusManager != nullptr && DBusManager->IsWifiConnectedNow()) {
    wifiFrame = GetWifiStrength(DBusManager->WifiStrength());
    if (vexilo::log::DiagnosticsShown()) {
      vexilo::log::Println(
          vexilo::log::Sprintf("wifi ge:  %lld", static_cast<long long>(wifiFrame)));
    }
  }
  if (IconItemInterface* wifi = Lookup(Icons, "wifistatus")) {
    wifi->SetIconIndex(wifiFrame);
    wifi->NewCoord(base + IconWidth + 5, y);
    wifi->Draw();
  }
  drawItem("sound");
  drawItem("battery");

  // Drawn on the row below the bar proper, the one that Height adds to BarHeight.
  vexilo::draw::Line(CanvasHWND.get(), *SkinManager->GiveColor("Line"), 0, BarHeight, Width,
                     BarHeight, BorderWidth);

  // Comes last, so that the display surface receives only the finished bar. Without a display
  // surface the result stays on the canvas.
  if (HWND != nullptr) {
    SDL_Rect pos{static_cast<int>(PosX), static_cast<int>(PosY), 0, 0};
    vexilo::surface::Blit(HWND, CanvasHWND.get(), &pos, nullptr);
  }
}

}  // namespace sysres::UI
