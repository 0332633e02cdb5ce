// The title bar on real surfaces with a skin of solid-colour strips, real fonts, real battery
// files and the stand-in mixer commands on PATH.
#include "sysres/UI/title_bar.h"
#include "support/problem_sink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <map>
#include <regex>

#include "bars_support.h"
#include "support/private_bus.h"
#include "sysres/DBUS/dbus.h"
#include "sysres/UI/fonts.h"
#include "sysres/UI/icon_pool.h"
#include "sysres/UI/lookup.h"
#include "sysres/UI/main_screen.h"
#include "sysres/UI/skin_manager.h"
#include "vexilo/font/font.h"
#include "vexilo/surface/surface.h"

namespace {

using namespace barstest;
using sysres::UI::Lookup;

// pactl's sink listing with the given volume on its one sink.
std::string pactlListing(int64_t volume) {
  // Both channels carry the same volume. The Base Volume line has a percentage too, a constant
  // 100%, so a reader that took the last percentage in the text would give sound frame 3 for any
  // volume.
  return "Sink #0\n\tName: test\n\tMute: no\n\tVolume: front-left: 1000 / " +
         std::to_string(volume) + "% / -1.00 dB,   front-right: 1000 / " + std::to_string(volume) +
         "% / -1.00 dB\n\tBase Volume: 65536 / 100% / 0.00 dB\n";
}

// 2027-01-01 07:05:09 UTC.
constexpr std::time_t kMorning = 1798787109;

// The local time zone for one scope; the C library reads TZ again at tzset.
class ScopedZone {
 public:
  // The member sets TZ before the constructor body runs, so tzset already reads the new zone.
  explicit ScopedZone(const char* zone) : zone_("TZ", zone) { tzset(); }
  ~ScopedZone() {
    // TZ has to be put back here by hand: the member's own destructor runs only after this body,
    // and tzset would otherwise read the test's zone once more and leave it set for later tests.
    zone_.Restore();
    tzset();
  }

 private:
  ScopedEnv zone_;
};

// Fixture for the tests that need a bar with a skin and a display surface. The mixer is steered
// through environment variables, which the members put back when a test ends, so one test's volume
// does not reach the next.
class TitleBarTest : public BarFixture<sysres::UI::TitleBar> {
 protected:
  TitleBarTest() : BarFixture(sysres::UI::NewTitleBar, "titlebar_icons") {}

  // Points the stand-in mixer at a listing with this volume.
  void setVolume(int64_t volume) {
    // The same file is written anew on each call, so a test can change the volume while the bar is
    // alive; the bar sees it at its next read of the mixer.
    WriteText(skin_.path() / "mixer.txt", pactlListing(volume));
    // emplace destroys the earlier ScopedEnv before it makes the new one, so the value saved for
    // restoring is the one from before the test, not the one of an earlier call.
    output_.emplace("MIXER_OUTPUT", (skin_.path() / "mixer.txt").string());
  }

  // The listing must be in place before Init, because Init reads the volume and ends the process
  // with code 2 when it finds none. The default 42 lies in 31 to 70 and so gives sound frame 2.
  void initBar(int64_t volume = 42) {
    setVolume(volume);
    bar_->Init(screen_.get());
  }

  // The battery file as the kernel would write it, for CheckBatteryStat.
  std::string batteryFile(const std::string& text) {
    // There is one file per test, overwritten by each call: a path returned earlier then names the
    // new text.
    fs::path p = skin_.path() / "uevent";
    WriteText(p, text);
    return p.string();
  }

  ScopedEnv path_{"PATH", kStandIns + ":" + std::getenv("PATH")};
  std::optional<ScopedEnv> output_;
};

TEST(TitleBarWifi, StrengthGivesFrame) {
  // This test has no fixture, so it asks for the shared start-up itself; the bar it makes is never
  // given a screen, as GetWifiStrength works without Init.
  StartOnce();
  auto bar = sysres::UI::NewTitleBar();
  // Strengths from 1 to 100 fall into four steps of 25, rounded up: 25 gives frame 1, 26 gives
  // frame 2. Zero, negative values and values above 100 give frame 0, and INT64_MIN checks the
  // lowest end of the type.
  const std::pair<int64_t, int64_t> cases[] = {{0, 0},  {1, 1},  {25, 1},  {26, 2},       {50, 2},
                                               {51, 3}, {75, 3}, {76, 4},  {100, 4},      {101, 0},
                                               {-1, 0}, {-2, 0}, {-55, 0}, {INT64_MIN, 0}};
  for (auto [strength, frame] : cases) {
    EXPECT_EQ(bar->GetWifiStrength(strength), frame) << "strength " << strength;
  }
}

TEST_F(TitleBarTest, InitMakesTheStatusItemsAtTheirPlaces) {
  initBar();
  // x and y are the centre of an item. stripHeight is the height of all its frames stacked: 90 is
  // five Wi-Fi frames of 18, 162 nine battery frames, 72 four sound frames, 40 four corners of 10.
  // Sound and battery both start at x 44, and Draw moves them to their places beside the clock.
  struct Item {
    const char* key;
    int64_t x, y, w, h;
    int64_t stripHeight;
  } items[] = {
      {"wifistatus", 23, 12, 18, 18, 90},           {"battery_charging", 44, 12, 18, 18, 162},
      {"battery_discharging", 44, 12, 18, 18, 162}, {"battery_unknown", 44, 12, 18, 18, 18},
      {"soundvolume", 44, 12, 18, 18, 72},          {"round_corners", 0, 0, 10, 10, 40},
  };
  for (const Item& it : items) {
    SCOPED_TRACE(it.key);
    // The map holds the items by their interface; the cast reaches the fields that only the title
    // bar's own item type has.
    auto* item = dynamic_cast<sysres::UI::TitleBarIconItem*>(Lookup(bar_->Icons, it.key));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Coord(), std::make_pair(it.x, it.y));
    EXPECT_EQ(item->Size(), std::make_pair(it.w, it.h));
    EXPECT_EQ(item->IconWidth, it.w);
    EXPECT_EQ(item->MyType, 5);  // "STAT"
    EXPECT_EQ(item->Parent, bar_.get());
    // The item type has a Parent of its own that hides the one in IconItem. Only the own one
    // points to the bar, and the qualified name shows that the inherited one stays null.
    EXPECT_EQ(item->sysres::UI::IconItem::Parent, nullptr);
    // The strip is loaded whole: a strip taller than a menu icon is not shrunk.
    ASSERT_NE(item->GetImgSurf(), nullptr);
    EXPECT_EQ(item->GetImgSurf()->w, it.w);
    EXPECT_EQ(item->GetImgSurf()->h, it.stripHeight);
  }
  // The corners use the icon pool's surface itself, not a copy, so the pointers must be equal.
  EXPECT_EQ(bar_->Icons.at("round_corners")->GetImgSurf(),
            sysres::UI::MyIconPool->GetImgSurf("roundcorners"));
  // "sound" and "battery" are second names in the map for items that also stand under their own
  // keys. Comparing pointers proves that no separate item was made.
  EXPECT_EQ(bar_->Icons.at("sound"), bar_->Icons.at("soundvolume"));
  EXPECT_NE(bar_->Icons.at("battery"), nullptr);
  EXPECT_EQ(bar_->CanvasHWND->w, 320);
  EXPECT_EQ(bar_->CanvasHWND->h, 25);
  EXPECT_EQ(bar_->HWND, back_.get());
  EXPECT_EQ(bar_->SkinManager, screen_->SkinManager.get());
}

TEST_F(TitleBarTest, VolumeGivesSoundFrame) {
  initBar();
  // The steps are uneven: 0 to 10 give frame 0, 11 to 30 frame 1, 31 to 70 frame 2 and 71 to 100
  // frame 3. A volume above 100, here 150, falls back to frame 0.
  const std::pair<int64_t, int64_t> cases[] = {{0, 0},  {10, 0}, {11, 1},  {30, 1}, {31, 2},
                                               {70, 2}, {71, 3}, {100, 3}, {150, 0}};
  for (auto [volume, frame] : cases) {
    SCOPED_TRACE("volume " + std::to_string(volume));
    // Changing the listing alone does nothing to the bar; the SyncSoundVolume call below reads it
    // again and picks the frame.
    setVolume(volume);
    ::testing::internal::CaptureStdout();
    bar_->SyncSoundVolume();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "current volume: " + std::to_string(volume) + "\n");
    EXPECT_EQ(bar_->Icons.at("sound"), bar_->Icons.at("soundvolume"));
    EXPECT_EQ(bar_->Icons.at("soundvolume")->GetIconIndex(), frame);
  }
}

TEST_F(TitleBarTest, InitStopsWhenTheVolumeCannotBeRead) {
  // The statement runs in a child process, so the variables it sets and the half-made bar do not
  // reach the parent. The pattern is anchored at both ends: the message must be all that goes to
  // stderr.
  EXPECT_EXIT(
      {
        ScopedEnv status("MIXER_STATUS", "1");
        initBar();
      },
      ::testing::ExitedWithCode(2),
      "^get volume failed: failed to execute \"pactl list sinks\" \\(exit status 1\\)\n$");
  // Here the mixer command succeeds but prints an empty listing, which gives a different message
  // from a command that fails.
  EXPECT_EXIT(
      {
        output_.emplace("MIXER_OUTPUT", "/dev/null");
        bar_->Init(screen_.get());
      },
      ::testing::ExitedWithCode(2), "^get volume failed: no volume found\n$");
}

// One battery file and what the bar makes of it. The member file holds the text to write, not a
// path, and the pointers own nothing, so the texts must live as long as the tests.
struct BatteryCase {
  const char* name;
  const char* file;
  const char* shown;  // the item "battery" refers to
  int64_t frame;      // its frame (for the charging and discharging strips)
};

// A failing case is named, not dumped as bytes.
void PrintTo(const BatteryCase& c, std::ostream* os) {
  *os << c.name;
}

// Joins the bar fixture with a parameter, so each BatteryCase runs the same body on a fresh bar.
class TitleBarBattery : public TitleBarTest, public ::testing::WithParamInterface<BatteryCase> {};

TEST_P(TitleBarBattery, FilePicksPictureAndFrame) {
  initBar();
  const BatteryCase& c = GetParam();
  bar_->CheckBatteryStat(batteryFile(c.file));
  // "battery" is pointed at one of the three battery items by CheckBatteryStat, so the choice of
  // picture is tested by identity and the level by the frame within its strip.
  sysres::UI::IconItemInterface* shown = bar_->Icons.at("battery");
  EXPECT_EQ(shown, bar_->Icons.at(c.shown));
  // The unknown picture is a single frame of 18 pixels, so the frame given in those cases is not
  // compared.
  if (std::string(c.shown) != "battery_unknown") {
    EXPECT_EQ(shown->GetIconIndex(), c.frame);
  }
}

// A file with lines the bar has no use for around the two it reads. The capacity goes in as raw
// text, so a case can also pass something that is no number.
std::string discharging(const std::string& capacity) {
  return "POWER_SUPPLY_NAME=axp20x-battery\nPOWER_SUPPLY_PRESENT=1\n"
         "POWER_SUPPLY_STATUS=Discharging\nPOWER_SUPPLY_CAPACITY=" +
         capacity + "\nPOWER_SUPPLY_VOLTAGE_NOW=3850000\n";
}

// The texts outlive the test registration, so they live in a table of their own.
const std::string kCapacityFiles[] = {discharging("6"),   discharging("7"),   discharging("15"),
                                      discharging("16"),  discharging("50"),  discharging("51"),
                                      discharging("100"), discharging("101"), discharging("-1"),
                                      discharging("abc"), discharging("+55"), discharging("")};

// The cases sit on the edges of the level steps: 6 is the last level of frame 0, 7 to 15 give
// frame 1, 16 starts frame 2, and 50 and 51 part frames 4 and 5. Levels outside 0 to 100 and texts
// that are no number show frame 0, while a leading plus sign is accepted.
INSTANTIATE_TEST_SUITE_P(
    Capacity, TitleBarBattery,
    ::testing::Values(
        BatteryCase{"Level6", kCapacityFiles[0].c_str(), "battery_discharging", 0},
        BatteryCase{"Level7", kCapacityFiles[1].c_str(), "battery_discharging", 1},
        BatteryCase{"Level15", kCapacityFiles[2].c_str(), "battery_discharging", 1},
        BatteryCase{"Level16", kCapacityFiles[3].c_str(), "battery_discharging", 2},
        BatteryCase{"Level50", kCapacityFiles[4].c_str(), "battery_discharging", 4},
        BatteryCase{"Level51", kCapacityFiles[5].c_str(), "battery_discharging", 5},
        BatteryCase{"Level100", kCapacityFiles[6].c_str(), "battery_discharging", 8},
        BatteryCase{"Level101", kCapacityFiles[7].c_str(), "battery_discharging", 0},
        BatteryCase{"LevelMinus1", kCapacityFiles[8].c_str(), "battery_discharging", 0},
        BatteryCase{"LevelNotANumber", kCapacityFiles[9].c_str(), "battery_discharging", 0},
        BatteryCase{"LevelWithPlusSign", kCapacityFiles[10].c_str(), "battery_discharging", 5},
        BatteryCase{"LevelEmpty", kCapacityFiles[11].c_str(), "battery_discharging", 0}),
    [](const ::testing::TestParamInfo<BatteryCase>& info) { return std::string(info.param.name); });

// Only the exact word "Charging" picks the charging strip. Any other status, even in lower case or
// "Full", picks the discharging one, and the two lines may come in either order. Without a
// capacity line the status still counts and the frame is 0.
INSTANTIATE_TEST_SUITE_P(
    Status, TitleBarBattery,
    ::testing::Values(
        BatteryCase{"Charging", "POWER_SUPPLY_STATUS=Charging\nPOWER_SUPPLY_CAPACITY=55\n",
                    "battery_charging", 5},
        BatteryCase{"Discharging", "POWER_SUPPLY_STATUS=Discharging\nPOWER_SUPPLY_CAPACITY=55\n",
                    "battery_discharging", 5},
        BatteryCase{"LowerCaseCharging", "POWER_SUPPLY_STATUS=charging\nPOWER_SUPPLY_CAPACITY=55\n",
                    "battery_discharging", 5},
        BatteryCase{"Full", "POWER_SUPPLY_CAPACITY=100\nPOWER_SUPPLY_STATUS=Full\n",
                    "battery_discharging", 8},
        BatteryCase{"NotCharging", "POWER_SUPPLY_STATUS=Not charging\nPOWER_SUPPLY_CAPACITY=93\n",
                    "battery_discharging", 8},
        BatteryCase{"NoCapacity", "POWER_SUPPLY_STATUS=Charging\n", "battery_charging", 0},
        // No status line: the unknown-battery picture, whatever the level.
        BatteryCase{"NoStatus", "POWER_SUPPLY_CAPACITY=55\n", "battery_unknown", 0},
        BatteryCase{"EmptyFile", "", "battery_unknown", 0}),
    [](const ::testing::TestParamInfo<BatteryCase>& info) { return std::string(info.param.name); });

// These cases pin how a line is split into key and value. An empty status differs from a missing
// one: the key is there, so the discharging strip is shown, not the unknown picture. The space in
// "= 55" stays in the value, which then is no number and gives frame 0.
INSTANTIATE_TEST_SUITE_P(
    Lines, TitleBarBattery,
    ::testing::Values(
        // A second '=' ends the value.
        BatteryCase{"SecondEquals",
                    "POWER_SUPPLY_STATUS=Charging=yes\nPOWER_SUPPLY_CAPACITY=55=9\n",
                    "battery_charging", 5},
        // Lines without '=' are skipped, also one naming a key.
        BatteryCase{"NoEquals",
                    "just words\nPOWER_SUPPLY_STATUS Charging\nPOWER_SUPPLY_CAPACITY 55\n"
                    "POWER_SUPPLY_STATUS=Discharging\n",
                    "battery_discharging", 0},
        // Spaces around a line go; spaces inside it and other blanks stay.
        BatteryCase{"SpacesAroundLines",
                    "   POWER_SUPPLY_STATUS=Charging   \n  POWER_SUPPLY_CAPACITY=55  \n",
                    "battery_charging", 5},
        BatteryCase{"SpaceAfterEquals", "POWER_SUPPLY_STATUS=Charging\nPOWER_SUPPLY_CAPACITY= 55\n",
                    "battery_charging", 0},
        BatteryCase{"TabBeforeKey", "\tPOWER_SUPPLY_STATUS=Charging\nPOWER_SUPPLY_CAPACITY=55\n",
                    "battery_unknown", 0},
        // A later line with the same key wins.
        BatteryCase{"LaterKeyWins",
                    "POWER_SUPPLY_STATUS=Charging\nPOWER_SUPPLY_CAPACITY=10\n"
                    "POWER_SUPPLY_STATUS=Discharging\nPOWER_SUPPLY_CAPACITY=95\n",
                    "battery_discharging", 8},
        BatteryCase{"EmptyValue", "POWER_SUPPLY_STATUS=\nPOWER_SUPPLY_CAPACITY=55\n",
                    "battery_discharging", 5}),
    [](const ::testing::TestParamInfo<BatteryCase>& info) { return std::string(info.param.name); });

TEST_F(TitleBarTest, MissingBatteryFileShowsTheUnknownPicture) {
  initBar();
  // Starts from the charging picture, so that the unknown picture afterwards must come from the
  // failed read and not from the state after Init.
  bar_->CheckBatteryStat(batteryFile("POWER_SUPPLY_STATUS=Charging\nPOWER_SUPPLY_CAPACITY=55\n"));
  ASSERT_EQ(bar_->Icons.at("battery"), bar_->Icons.at("battery_charging"));
  const std::string missing = (skin_.path() / "no" / "uevent").string();
  ::testing::internal::CaptureStdout();
  bar_->CheckBatteryStat(missing);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Could not open file  " + missing + "\n");
  EXPECT_EQ(bar_->Icons.at("battery"), bar_->Icons.at("battery_unknown"));

  // No regular file there (a FIFO without a writer would block an open, /dev/zero never ends),
  // or one beyond 64 KiB: unreadable, at once.
  const std::string fifo = (skin_.path() / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const std::string zero = (skin_.path() / "zero").string();
  // A symbolic link, so the check has to look at what the path leads to and not at the link
  // itself.
  std::filesystem::create_symlink("/dev/zero", zero);
  const std::string large = (skin_.path() / "large").string();
  // The status line is 29 bytes, so the file has 65565, just over the limit of 65536. Its start is
  // a valid charging status: a reader that merely cut the file off would show the charging
  // picture.
  WriteText(large, "POWER_SUPPLY_STATUS=Charging\n" + std::string(64 * 1024, '\n'));
  for (const std::string& path : {fifo, zero, large}) {
    // Back to the charging picture before each path, as in the first part; otherwise the unknown
    // picture left by the previous path would let the check pass.
    bar_->CheckBatteryStat(batteryFile("POWER_SUPPLY_STATUS=Charging\n"));
    ::testing::internal::CaptureStdout();
    bar_->CheckBatteryStat(path);
    // Only the file that is too large gets a line with the reason; the FIFO and the device give
    // just the general message.
    const std::string tooLarge =
        path == large ? "read " + large + ": too large (more than 64 KiB)\n" : "";
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              tooLarge + "Could not open file  " + path + "\n");
    EXPECT_EQ(bar_->Icons.at("battery"), bar_->Icons.at("battery_unknown")) << path;
  }
}

// What the bar must show, composed by hand: 320 x 25 pixels of the skin's title background,
// and on it what a test puts there: frames 0 and 1 of the corner strip at (0, 0) and (310, 0),
// the texts, the 18 x 18 status frames (their top at row 3) and the separator line along
// row 24.
class ExpectedBar : public BarPicture {
 public:
  // The strips are loaded from the skin's files again instead of being taken from the bar, so a
  // wrong or altered surface in the bar shows up as a difference. The keys are the file names,
  // which differ from the bar's item names: "withcharging" is the strip of "battery_charging".
  ExpectedBar(const TempDir& skin, const vexilo::Color& bg) : BarPicture(25, bg) {
    for (const char* name :
         {"wifi", "withcharging", "without_charging", "battery_unknown", "soundvolume"}) {
      strips_[name] = vexilo::SurfacePtr(
          IMG_Load((skin.path() / "titlebar_icons" / (std::string(name) + ".png")).c_str()));
    }
    corners_ = vexilo::SurfacePtr(IMG_Load((skin.path() / "icons" / "roundcorners.png").c_str()));
  }
  // The right corner starts at 310 because the bar is 320 wide and a corner 10. Call this before
  // text: the title starts at x 3 and so lies over the left corner.
  void corners() {
    frame(corners_.get(), 10, 0, 0, 0);
    frame(corners_.get(), 10, 1, 310, 0);
  }
  void text(TTF_Font* font, const std::string& text, const vexilo::Color& c, int x, int y) {
    vexilo::SurfacePtr s = vexilo::font::Render(font, text, true, c, nullptr);
    SDL_Rect pos{x, y, 0, 0};
    vexilo::surface::Blit(picture_.get(), s.get(), &pos, nullptr);
  }
  // Row 24 is the last of the 25 rows.
  void line(const vexilo::Color& c) { row(24, c); }
  SDL_Surface* strip(const char* name) { return strips_.at(name).get(); }

 private:
  vexilo::SurfacePtr corners_;
  std::map<std::string, vexilo::SurfacePtr> strips_;
};

TEST_F(TitleBarTest, DrawShowsEveryPartInItsPlace) {
  initBar(50);  // sound frame 2
  // Level 84 gives frame 7 of the charging strip.
  bar_->CheckBatteryStat(batteryFile("POWER_SUPPLY_STATUS=Charging\nPOWER_SUPPLY_CAPACITY=84\n"));
  StandInWifi wifi;
  wifi.Connected = true;
  wifi.Strength = 60;  // frame 3
  bar_->DBusManager = &wifi;

  ScopedZone zone("UTC0");
  bar_->Now = [] { return kMorning; };
  const std::string clock = "07:05";

  ::testing::internal::CaptureStdout();
  bar_->Draw("Settings and more");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "wifi ge:  3\n");
  // One question for the connection and one for the strength; a bar that is not connected asks
  // only the first.
  EXPECT_EQ(wifi.Questions, 2);
  EXPECT_EQ(bar_->Title, "Settings and more");

  TTF_Font* timeFont = Lookup(sysres::UI::Fonts, "varela16");
  TTF_Font* titleFont = Lookup(sysres::UI::Fonts, "varela12");
  const auto [tw, th] = vexilo::font::Size(timeFont, clock);
  const int64_t titleHeight = vexilo::font::Size(titleFont, "Settings and more").second;
  // The status items are placed from the clock's width: sound is centred at the base, Wi-Fi 23 and
  // battery 44 to its right. An 18 pixel frame starts 9 before its centre, which gives base - 9,
  // base + 14 and base + 35, and the centre row 12 gives the top row 3.
  const int base = static_cast<int>(263 - tw);

  SDL_Surface* back = back_.get();
  // Only the top rows of the corners are tested as plain colour, since the texts reach into their
  // columns; the whole picture is compared further down.
  EXPECT_TRUE(AreaIs(back, {0, 0, 10, 3}, FrameColor(kCorners, 0)));
  EXPECT_TRUE(AreaIs(back, {310, 0, 10, 2}, FrameColor(kCorners, 1)));
  EXPECT_TRUE(AreaIs(back, {base - 9, 3, 18, 18}, FrameColor(kSound, 2)));
  EXPECT_TRUE(AreaIs(back, {base + 14, 3, 18, 18}, FrameColor(kWifi, 3)));
  EXPECT_TRUE(AreaIs(back, {base + 35, 3, 18, 18}, FrameColor(kCharging, 7)));
  EXPECT_TRUE(AreaIs(back, {0, 24, 320, 1}, color("Line")));
  // Everything below the bar, rows 25 to 239, must stay untouched.
  EXPECT_TRUE(AreaIs(back, {0, 25, 320, 215}, vexilo::Color{0, 0, 0, 0}));

  // Later parts cover earlier ones, so the order matters where they overlap: corners, texts,
  // status frames, then the line.
  ExpectedBar expected(skin_, color("TitleBg"));
  expected.corners();
  expected.text(titleFont, "Settings and more", color("Text"), 3,
                static_cast<int>((24 - titleHeight) / 2));
  // The clock's width is taken off in two halves, each cut to a whole number. For an odd width
  // this differs from 320 - 3 - tw by one pixel: 41 gives 277, not 276.
  expected.text(timeFont, clock, color("Text"), static_cast<int>(320 - tw / 2 - 3 - tw / 2),
                static_cast<int>((24 - th) / 2));
  expected.frame(expected.strip("wifi"), 18, 3, base + 14, 3);
  expected.frame(expected.strip("soundvolume"), 18, 2, base - 9, 3);
  expected.frame(expected.strip("withcharging"), 18, 7, base + 35, 3);
  expected.line(color("Line"));
  EXPECT_TRUE(SamePicture(bar_->CanvasHWND.get(), expected.get(), "title_draw"));
  // The bar reached the display surface by a copy onto transparent pixels, so the expected picture
  // goes through the same step before the two are compared.
  EXPECT_TRUE(SamePicture(Rows(back, 0, 25).get(), CopiedOntoTransparent(expected.get()).get(),
                          "title_draw_back"));
}

TEST_F(TitleBarTest, FortyPixelClockPutsTheBaseAt223) {
  initBar(5);  // sound frame 0
  bar_->CheckBatteryStat(
      batteryFile("POWER_SUPPLY_CAPACITY=20\nPOWER_SUPPLY_STATUS=Discharging\n"));
  // A monospaced font whose "HH:MM" is 40 pixels wide at any time of day.
  TTF_Font* font = nullptr;
  // Takes the smallest size that fits. Two different times are measured, so that a font whose
  // digits vary in width would not pass.
  for (int size = 10; size <= 25 && font == nullptr; ++size) {
    TTF_Font* f = Lookup(sysres::UI::Fonts, "veramono" + std::to_string(size));
    if (vexilo::font::Size(f, "00:00").first == 40 && vexilo::font::Size(f, "18:47").first == 40) {
      font = f;
    }
  }
  ASSERT_NE(font, nullptr) << "no veramono size sets HH:MM 40 pixels wide";
  bar_->TimeFont = font;
  StandInWifi wifi;  // not connected: frame 0, no line
  bar_->DBusManager = &wifi;

  ScopedZone zone("UTC0");
  // 11 hours and 42 minutes after 07:05:09 is 18:47:09.
  bar_->Now = [] { return kMorning + (11 * 60 + 42) * 60; };
  const std::string clock = "18:47";

  ::testing::internal::CaptureStdout();
  bar_->Draw("");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  // Without a connection the strength is not asked for, and no "wifi ge:" line is printed.
  EXPECT_EQ(wifi.Questions, 1);

  // Sound centred at 223, Wi-Fi at 246, battery at 267, the clock from 277.
  EXPECT_EQ(bar_->Icons.at("sound")->Coord(), (std::pair<int64_t, int64_t>{223, 12}));
  EXPECT_EQ(bar_->Icons.at("wifistatus")->Coord(), (std::pair<int64_t, int64_t>{246, 12}));
  EXPECT_EQ(bar_->Icons.at("battery")->Coord(), (std::pair<int64_t, int64_t>{267, 12}));
  SDL_Surface* back = back_.get();
  // Each left edge is the centre above less 9: 223 gives 214, 246 gives 237 and 267 gives 258.
  EXPECT_TRUE(AreaIs(back, {214, 3, 18, 18}, FrameColor(kSound, 0)));
  EXPECT_TRUE(AreaIs(back, {237, 3, 18, 18}, FrameColor(kWifi, 0)));
  EXPECT_TRUE(AreaIs(back, {258, 3, 18, 18}, FrameColor(kDischarging, 2)));

  const int64_t th = vexilo::font::Size(font, clock).second;
  ExpectedBar expected(skin_, color("TitleBg"));
  expected.corners();
  expected.text(Lookup(sysres::UI::Fonts, "varela12"), "", color("Text"), 3, 0);
  expected.text(font, clock, color("Text"), 277, static_cast<int>((24 - th) / 2));
  expected.frame(expected.strip("wifi"), 18, 0, 237, 3);
  expected.frame(expected.strip("soundvolume"), 18, 0, 214, 3);
  expected.frame(expected.strip("without_charging"), 18, 2, 258, 3);
  expected.line(color("Line"));
  EXPECT_TRUE(SamePicture(bar_->CanvasHWND.get(), expected.get(), "title_forty"));
  EXPECT_TRUE(SamePicture(Rows(back, 0, 25).get(), CopiedOntoTransparent(expected.get()).get(),
                          "title_forty_back"));
}

// The clock is the local time of the bar's time source, as two-digit hours and minutes; the
// seconds are cut, never rounded.
TEST_F(TitleBarTest, ClockShowsTheLocalHoursAndMinutes) {
  initBar();
  // The sign in a TZ string is the reverse of the usual one: "UTC-14" is 14 hours ahead, so 07:05
  // becomes 21:05. The last two cases stand on both sides of midnight: taking 7 h 5 min 9 s off
  // kMorning gives 00:00:00, one second more gives 23:59:59.
  const struct {
    const char* zone;
    std::time_t now;
    const char* shown;
  } cases[] = {
      {"UTC0", kMorning, "07:05"},
      {"UTC-14", kMorning, "21:05"},  // east of Greenwich: local time, not UTC
      {"UTC+8", kMorning, "23:05"},   // west: still the day before
      {"UTC0", kMorning - (7 * 60 + 5) * 60 - 9, "00:00"},
      {"UTC0", kMorning - (7 * 60 + 5) * 60 - 10, "23:59"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.shown);
    ScopedZone zone(c.zone);
    bar_->Now = [&c] { return c.now; };
    // An empty FixedTime makes the bar follow Now.
    bar_->FixedTime = "";
    bar_->Draw("Home");
    // The rows are taken into a surface of their own because the next Draw paints over the same
    // canvas.
    vexilo::SurfacePtr shown = Rows(bar_->CanvasHWND.get(), 0, 25);
    // Moves the time source away from the case, so the second picture depends on FixedTime: for
    // the first case, Now alone would give 00:00 and not 07:05.
    bar_->Now = [] { return std::time_t{0}; };
    bar_->FixedTime = c.shown;
    bar_->Draw("Home");
    EXPECT_TRUE(SamePicture(shown.get(), bar_->CanvasHWND.get(), "title_clock"));
  }
}

// The shell's loop redraws the bar when its clock is behind: from the first second of the next
// minute on, whatever drew the bar last, and never for a fixed time.
TEST_F(TitleBarTest, ClockBehindFromTheMinuteAfterTheOneDrawn) {
  EXPECT_FALSE(bar_->ClockBehind());  // no canvas yet: nothing to redraw
  initBar();
  ScopedZone zone("UTC0");
  std::time_t now = kMorning;  // 07:05:09
  // Captured by reference: assigning to now below moves the bar's clock on without setting Now
  // again.
  bar_->Now = [&now] { return now; };
  EXPECT_TRUE(bar_->ClockBehind());  // never drawn
  bar_->Draw("Home");
  EXPECT_FALSE(bar_->ClockBehind());
  now = kMorning + 50;  // 07:05:59
  EXPECT_FALSE(bar_->ClockBehind());
  now = kMorning + 51;  // 07:06:00
  EXPECT_TRUE(bar_->ClockBehind());
  bar_->Draw("Home");
  EXPECT_FALSE(bar_->ClockBehind());
  bar_->FixedTime = "12:00";
  // A fixed time that differs from the drawn one, here 12:00 against 07:06, still counts as behind
  // until it has been drawn once. After that the passing hour changes nothing.
  EXPECT_TRUE(bar_->ClockBehind());
  bar_->Draw("Home");
  now = kMorning + 3600;
  EXPECT_FALSE(bar_->ClockBehind());
}

TEST_F(TitleBarTest, DrawWithoutDisplaySurfaceDrawsOnlyTheCanvas) {
  initBar();
  // With no display surface Draw leaves out the last copy but still paints its canvas in full.
  bar_->HWND = nullptr;
  bar_->Draw("Home");
  EXPECT_TRUE(AreaIs(back_.get(), {0, 0, 320, 240}, vexilo::Color{0, 0, 0, 0}));
  EXPECT_TRUE(AreaIs(bar_->CanvasHWND.get(), {0, 0, 10, 3}, FrameColor(kCorners, 0)));
  EXPECT_TRUE(AreaIs(bar_->CanvasHWND.get(), {0, 24, 320, 1}, color("Line")));
}

TEST_F(TitleBarTest, RealNetworkClientGivesTheWifiState) {
  using ::testing::HasSubstr;
  using ::testing::Not;
  namespace bus = pocketron::test;
  bus::PrivateBus privateBus;
  // The address must be set before the client's Init, so that it talks to the private bus and not
  // to the machine's own.
  ScopedEnv address("DBUS_SYSTEM_BUS_ADDRESS", privateBus.Address());
  bus::WicdStandin wicd(privateBus.Address(), bus::WicdConnected(60, 0));  // 60 %
  screen_->DBusManager = sysres::DBUS::NewDBus();
  screen_->DBusManager->Gate.Problems = &pocketron::test::LauncherProblems();
  screen_->DBusManager->Init();

  setVolume(42);
  ::testing::internal::CaptureStderr();
  bar_->Init(screen_.get());
  // The strength follows the text directly, without a space or a line end.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "wifi is connected60");
  ASSERT_EQ(bar_->DBusManager, screen_->DBusManager.get());

  auto drawOutput = [&] {
    ::testing::internal::CaptureStdout();
    bar_->Draw("Home");
    return ::testing::internal::GetCapturedStdout();
  };
  auto wifiFrameShown = [&](int frame) {
    // The place is read at each call, because Draw moves the item with the width of the clock.
    const auto [x, y] = bar_->Icons.at("wifistatus")->Coord();
    return AreaIs(back_.get(), {static_cast<int>(x) - 9, static_cast<int>(y) - 9, 18, 18},
                  FrameColor(kWifi, frame));
  };
  // The test looks for the line within the output instead of comparing the whole, so other text on
  // stdout does not matter here.
  EXPECT_THAT(drawOutput(), HasSubstr("wifi ge:  3\n"));
  EXPECT_TRUE(wifiFrameShown(3));

  // A signal in dBm is negative and shows as no bars, though connected.
  wicd.SetAnswers(bus::WicdConnected(-55, 1));
  // The line is still printed, which shows that the bar counts as connected and only the strength
  // maps to frame 0.
  EXPECT_THAT(drawOutput(), HasSubstr("wifi ge:  0\n"));
  EXPECT_TRUE(wifiFrameShown(0));

  // Still connecting: not connected, no line.
  auto connecting = bus::WicdConnected(90, 0);
  connecting["CheckIfWirelessConnecting"] = bus::Reply("b", "true");
  wicd.SetAnswers(connecting);
  EXPECT_THAT(drawOutput(), Not(HasSubstr("wifi ge:")));
  EXPECT_TRUE(wifiFrameShown(0));

  // No daemon at all.
  wicd.Stop();
  EXPECT_THAT(drawOutput(), Not(HasSubstr("wifi ge:")));
  EXPECT_TRUE(wifiFrameShown(0));

  // The bar's plain pointer is cleared before the screen destroys the client it points to, and the
  // client goes while the private bus is still running.
  bar_->DBusManager = nullptr;
  screen_->DBusManager.reset();
}

}  // namespace

namespace {

// The battery file of a device whose charger chip is not the build's: found among the power
// supplies by their type and scope, the built-in file first while it exists.
TEST(FindBattery, ChoosesThePowerSupplyThatIsTheBattery) {
  struct Supply {
    const char* name;
    const char* type;   // nullptr: no type file
    const char* scope;  // nullptr: no scope file
    bool uevent;
  };
  struct Case {
    const char* what;
    std::vector<Supply> supplies;
    bool builtInExists;
    const char* want;  // the supply's name, or "builtin"
  };
  // The type and scope texts come with and without a line end, and both forms must be understood.
  // BAT1 is created before BAT0 in the case with two batteries, so the order of creation cannot
  // pass for the order by name. A supply with no type file is not taken for a battery.
  const Case cases[] = {
      {"the built-in file wins while it exists",
       {{"BAT0", "Battery\n", nullptr, true}},
       true,
       "builtin"},
      {"the kernel's test supplies: the battery, not the mains or USB ones",
       {{"test_ac", "Mains\n", nullptr, true},
        {"test_battery", "Battery\n", nullptr, true},
        {"test_usb", "USB\n", nullptr, true}},
       false,
       "test_battery"},
      {"a game pad's battery is not the device's",
       {{"hid-pad-battery", "Battery\n", "Device\n", true},
        {"rk817-battery", "Battery", "System", true}},
       false,
       "rk817-battery"},
      {"the first by name among two batteries",
       {{"BAT1", "Battery", nullptr, true}, {"BAT0", "Battery", nullptr, true}},
       false,
       "BAT0"},
      {"a battery folder without its uevent file is passed over",
       {{"BAT0", "Battery", nullptr, false}, {"BAT1", "Battery", nullptr, true}},
       false,
       "BAT1"},
      {"no battery: the built-in path, which reads as missing",
       {{"AC", "Mains", nullptr, true}, {"odd", nullptr, nullptr, true}},
       false,
       "builtin"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // folder returns the path with a slash at its end, so names are appended directly here and
    // below.
    const std::string supplies = dir.folder("power_supply");
    fs::create_directories(supplies);
    for (const Supply& s : c.supplies) {
      const std::string at = supplies + s.name;
      fs::create_directories(at);
      if (s.type != nullptr) std::ofstream(at + "/type") << s.type;
      if (s.scope != nullptr) std::ofstream(at + "/scope") << s.scope;
      if (s.uevent) std::ofstream(at + "/uevent") << "POWER_SUPPLY_CAPACITY=50\n";
    }
    // The path is made up in every case, but the file and its folder exist only when the case asks
    // for them. When no battery is found the same path is returned although nothing is there.
    const std::string builtIn = dir.folder("chip") + "uevent";
    if (c.builtInExists) {
      fs::create_directories(dir.folder("chip"));
      std::ofstream(builtIn) << "POWER_SUPPLY_CAPACITY=70\n";
    }
    const std::string want =
        std::string(c.want) == "builtin" ? builtIn : supplies + c.want + "/uevent";
    // The slash at the end is cut off, since FindBattery puts its own between the folder and the
    // supply's name; with both, the returned path would not equal the expected one.
    EXPECT_EQ(sysres::UI::FindBattery(builtIn, supplies.substr(0, supplies.size() - 1)), want)
        << c.what;
  }
  // No power-supply folder at all.
  EXPECT_EQ(sysres::UI::FindBattery("/nonexistent/uevent", "/nonexistent"), "/nonexistent/uevent");
}

}  // namespace
