// The real kitdemo on a virtual X server: its standard-output lines, its picture read back
// pixel by pixel where it is fixed, and its keys.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "e2e/harness.h"

namespace {

using e2e::Contains;
using e2e::Equals;
using e2e::Rgb;
using std::chrono::milliseconds;

const Rgb kWhite{255, 255, 255};
const Rgb kOutline{129, 235, 234};
const Rgb kLine{255, 44, 255};
const Rgb kRound{0, 213, 222};
const Rgb kTextBox{0, 0, 111};
const Rgb kBlack{0, 0, 0};

class Kitdemo : public ::testing::Test {
 protected:
  void start(const std::string& cwd = REPO_ROOT, e2e::EnvChanges env = {}) {
    env.insert(
        {{"DISPLAY", x.Display()}, {"SDL_VIDEODRIVER", "x11"}, {"SDL_AUDIODRIVER", "dummy"}});
    app = std::make_unique<e2e::Process>(std::vector<std::string>{KITDEMO_BIN}, cwd, env);
  }
  // Starts it in the repository root and waits for its window and last measurement line.
  void startShown() {
    start();
    ASSERT_TRUE(app->WaitForLine(Equals("1280")));
    ASSERT_TRUE(app->WaitForLine(Equals("4")));
    ASSERT_TRUE(app->WaitForLine(Equals("WxH:  10 40")));
    ASSERT_TRUE(app->WaitForLine(Equals("22")));  // the test font's line distance
    win = e2e::FindWindow(x, "vexilo");
    ASSERT_NE(win, 0u);
  }
  e2e::Xvfb x;
  std::unique_ptr<e2e::Process> app;
  e2e::Window win = 0;
};

TEST_F(Kitdemo, QAndEscapeEndItWithZero) {
  for (const char* key : {"q", "Escape"}) {
    startShown();
    // Only pressed: the window may be gone before a release could reach it.
    ASSERT_TRUE(e2e::KeyDown(x, win, key));
    EXPECT_EQ(app->WaitExitCode(), 0) << key << "\n" << app->Describe();
  }
}

TEST_F(Kitdemo, PPostsItsTestTextAndOtherKeysAreOnlyDumped) {
  startShown();
  ASSERT_TRUE(e2e::Key(x, win, "a"));
  ASSERT_TRUE(app->WaitForLine(Contains("Key=\"A\"")));
  ASSERT_TRUE(e2e::Key(x, win, "p"));
  ASSERT_TRUE(app->WaitForLine(Contains("Key=\"P\"")));
  ASSERT_TRUE(app->WaitForLine(Equals("Filtered :  false")));
  ASSERT_TRUE(app->WaitForLine(Equals("kitdemo test run event")));
  EXPECT_TRUE(app->Alive());
  ASSERT_TRUE(e2e::KeyDown(x, win, "q"));
  EXPECT_EQ(app->WaitExitCode(), 0);
}

TEST_F(Kitdemo, TPausesInputForASecond) {
  startShown();
  ASSERT_TRUE(e2e::Key(x, win, "t"));
  ASSERT_TRUE(app->WaitForLine(Contains("Key=\"T\"")));
  ASSERT_TRUE(e2e::Key(x, win, "q"));  // lost in the pause
  std::this_thread::sleep_for(milliseconds(400));
  EXPECT_TRUE(app->Alive());
  std::this_thread::sleep_for(milliseconds(1200));
  EXPECT_TRUE(app->Alive());
  for (const std::string& line : app->TakeLines()) {
    EXPECT_EQ(line.find("Key=\"Q\""), std::string::npos) << "the Q pressed in the pause";
  }
  ASSERT_TRUE(e2e::KeyDown(x, win, "q"));
  ASSERT_TRUE(app->WaitForLine(Contains("Key=\"Q\"")));
  EXPECT_EQ(app->WaitExitCode(), 0) << app->Describe();
}

TEST_F(Kitdemo, WithoutTheSkinItStopsLoadingTheCorners) {
  // A folder of this test's own: under a shared name, a run beside it (another build's suite)
  // could remove it before this kitdemo enters it.
  std::string empty = (std::filesystem::temp_directory_path() / "kitdemo-no-skin-XXXXXX").string();
  ASSERT_NE(mkdtemp(empty.data()), nullptr);
  // Its own empty HOME too: a skin in the data places of the machine's user would be found.
  start(empty, {{"HOME", empty}, {"XDG_DATA_HOME", std::nullopt}});
  std::optional<e2e::Exit> exit = app->WaitExit();
  ASSERT_TRUE(exit);
  EXPECT_TRUE(exit->exited && exit->code != 0) << *exit;
  // Its exit can be seen before the reader threads have taken the last of its output.
  ASSERT_TRUE(app->WaitOutputClosed()) << app->Describe();
  EXPECT_NE(
      app->Stderr().find("Load skin/default/sys.res/pocketron/icons/roundcorners.png failed: "),
      std::string::npos)
      << app->Describe();
  std::filesystem::remove_all(empty);
}

// Every pixel of a rectangle has colour c.
::testing::AssertionResult fills(const e2e::Picture& p, int x0, int y0, int w, int h, Rgb c) {
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      if (p.At(x, y) != c) {
        p.Save(e2e::FailurePath("picture", "-actual.png"));
        std::ostringstream os;
        e2e::operator<<(e2e::operator<<(os << "(" << x << ", " << y << ") is ", p.At(x, y))
                            << ", expected ",
                        c);
        return ::testing::AssertionFailure() << os.str();
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(Kitdemo, DrawsItsTestPicture) {
  startShown();
  // Keys are read only once the picture has been flipped: a key's dump line says it is shown.
  ASSERT_TRUE(e2e::Key(x, win, "a"));
  ASSERT_TRUE(app->WaitForLine(Contains("Key=\"A\"")));
  const e2e::Picture shot = e2e::Screenshot(x, win);
  ASSERT_EQ(shot.width, 320);
  ASSERT_EQ(shot.height, 240);

  // The one-pixel outline of the 12 x 10 box at (12, 10); the vertical line covers column 12.
  EXPECT_TRUE(fills(shot, 13, 10, 11, 1, kOutline));
  EXPECT_TRUE(fills(shot, 13, 19, 11, 1, kOutline));
  EXPECT_TRUE(fills(shot, 23, 10, 1, 10, kOutline));
  EXPECT_TRUE(fills(shot, 13, 11, 10, 8, kWhite));

  // The vertical line of thickness 4 through x = 10 is columns 9 to 12, from the top to the
  // bottom edge, where the text lines and the rounded rectangle do not cover it.
  EXPECT_TRUE(fills(shot, 9, 0, 4, 89, kLine));
  EXPECT_TRUE(fills(shot, 9, 150, 4, 90, kLine));
  EXPECT_TRUE(fills(shot, 8, 20, 1, 60, kWhite));
  EXPECT_TRUE(fills(shot, 13, 20, 1, 60, kWhite));

  // The horizontal line of thickness 3 through y = 100 is rows 99 to 101 across the screen;
  // the blended first text line stands on it, so look where no glyph covers it.
  TTF_Init();
  TTF_Font* font = TTF_OpenFont(REPO_ROOT "/skin/default/truetype/NotoSansCJK-Regular.ttf", 15);
  ASSERT_NE(font, nullptr);
  const int h = TTF_FontHeight(font);
  ASSERT_EQ(h, 22);
  const int firstY = 100 - h / 2, secondY = 100 + 22 - h / 2;
  int lineSeen = 0;
  for (int x = 0; x < 320; ++x) {
    bool clear = true;
    for (int y = 98; y <= 102; ++y)
      clear = clear && (shot.At(x, y) == kLine || shot.At(x, y) == kWhite);
    if (!clear) continue;
    EXPECT_TRUE(fills(shot, x, 99, 1, 3, kLine)) << "column " << x;
    EXPECT_TRUE(shot.At(x, 98) == kWhite || (x >= 9 && x <= 12)) << "column " << x;
    ++lineSeen;
  }
  EXPECT_GT(lineSeen, 100);
  TTF_CloseFont(font);

  // The shaded second line: an opaque dark-blue box as wide as the screen (the text is wider),
  // exactly the first line's height, one line distance (22) below the first.
  EXPECT_TRUE(fills(shot, 0, secondY, 320, 1, kTextBox));
  EXPECT_TRUE(fills(shot, 0, secondY + h - 1, 320, 1, kTextBox));
  EXPECT_TRUE(shot.At(200, secondY - 1) != kTextBox);
  EXPECT_TRUE(shot.At(250, secondY + h) == kWhite);
  EXPECT_GT(firstY, 0);

  // The rounded rectangle (3, 120, 200, 30) with radius 10, below the text box: its middle
  // band is solid, and outside its right end the background is white.
  EXPECT_TRUE(fills(shot, 13, secondY + h, 180, 150 - secondY - h, kRound));
  EXPECT_TRUE(fills(shot, 204, secondY + h, 30, 150 - secondY - h, kWhite));

  // The four corner pieces: opaque black at the screen corners, clear inside the quarter.
  EXPECT_TRUE(shot.At(0, 0) == kBlack);
  EXPECT_TRUE(shot.At(319, 0) == kBlack);
  EXPECT_TRUE(shot.At(0, 239) == kBlack);
  EXPECT_TRUE(shot.At(319, 239) == kBlack);
  EXPECT_TRUE(shot.At(7, 7) == kWhite);
  EXPECT_TRUE(shot.At(312, 7) == kWhite);
  EXPECT_TRUE(shot.At(312, 232) == kWhite);
}

}  // namespace
