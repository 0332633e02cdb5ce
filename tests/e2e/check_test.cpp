// pocketron-check, the real program, run in small runtime trees that each plant one class of
// problem: the lines it prints, its exit statuses, its JSON read back by a real JSON parser, the
// clean bill of the shipped skin and menu, and that it changes nothing on disk.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/harness.h"

namespace {

namespace fs = std::filesystem;

// A working directory as the shell is started in: skin/default linked to the shipped one, a
// skin "dark" made of the default's pictures and config (its fonts linked), and a menu with
// one page holding one script with its picture: a clean bill without a single note.
class CheckTree {
 public:
  // The order matters: creating skin/dark also makes skin, which the link skin/default needs as
  // its parent. The tree must stay free of findings, since the planted cases list every expected
  // line and a note from the base would show up in all of them.
  CheckTree() {
    // mkdtemp writes the chosen name over the six X's in place, hence a string of its own with
    // writable data. It makes the folder with mode 0700, which the chmod further down widens.
    std::string pattern = "/tmp/pocketron-check-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    dir_ = pattern;
    chmod(dir_.c_str(), 0755);  // the unprivileged runs below must see it
    fs::create_directories(Path("skin/dark"));
    // A link, not a copy: whatever is written through skin/default lands in the source tree. Cases
    // that alter a skin therefore work on skin/dark, and removing this path takes away the link
    // alone.
    fs::create_directory_symlink(REPO_ROOT "/skin/default", Path("skin/default"));
    // These three are real copies, so a case may delete or overwrite them freely. The recursive
    // option is needed for the two folders and does no harm to the single file config.cfg.
    for (const char* part : {"sysres", "pocketron", "config.cfg"}) {
      fs::copy(std::string(REPO_ROOT "/skin/default/") + part,
               Path(std::string("skin/dark/") + part), fs::copy_options::recursive);
    }
    // The fonts stay a link into the shipped skin. A case that wants to change them must first
    // remove the link and make a real folder in its place, as the Fonts case does; otherwise its
    // writes would reach the shipped fonts.
    fs::create_directory_symlink(REPO_ROOT "/skin/default/truetype", Path("skin/dark/truetype"));
    // The display name of 10_Play.sh is what stands between the "_" and the ".sh", so its picture
    // is Play.png. Mode 0755 and a size of 80 x 80 avoid the notes on scripts not executable and
    // on pictures smaller than their box.
    Script("Menu/10_Home/10_Play.sh");
    Picture("Menu/10_Home/Play.png", 80, 80);
  }
  // The destructor deletes the folder, so a copy would delete it a second time, possibly while the
  // other object still uses it.
  CheckTree(const CheckTree&) = delete;
  CheckTree& operator=(const CheckTree&) = delete;
  // The error_code overload keeps remove_all from throwing out of a destructor. remove_all deletes
  // symbolic links themselves and does not follow them, so the shipped skin behind the links
  // survives.
  ~CheckTree() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Plain joining: rel is taken as relative to the tree even if it begins with "/". Cases use the
  // result where a file's text must hold an absolute path, as the lists of the state folder do.
  std::string Path(const std::string& rel) const { return dir_ + "/" + rel; }
  const std::string& Dir() const { return dir_; }

  // Makes missing parent folders, then replaces the file's text. The stream is a temporary, closed
  // at the end of its statement, so the text is on file before the mode changes. The chmod gives
  // exactly the mode asked for whatever the umask, and lets a file be written first and made
  // unreadable afterwards.
  void Write(const std::string& rel, const std::string& text, mode_t mode = 0644) const {
    fs::create_directories(fs::path(Path(rel)).parent_path());
    std::ofstream(Path(rel)) << text;
    chmod(Path(rel).c_str(), mode);
  }
  // The text is a valid script that would succeed; what the cases vary is the name and the mode.
  // 0755 is the mode that gives no finding, 0644 the one that the launcher would change.
  void Script(const std::string& rel, mode_t mode = 0755) const {
    Write(rel, "#!/bin/sh\nexit 0\n", mode);
  }
  // Shares its name with the getter above: with an argument it makes that folder and its missing
  // parents, without one it returns the tree's root.
  void Dir(const std::string& rel) const { fs::create_directories(Path(rel)); }
  // The target is stored as written and not checked, so it may lead nowhere or back to itself. A
  // relative target counts from the link's own folder, not from the tree's root. The folder that
  // is to hold the link must exist already.
  void Link(const std::string& target, const std::string& rel) const {
    fs::create_symlink(target, Path(rel));
  }
  // Takes files, links and whole folders alike, and a path that is not there is no error. A link
  // is removed without touching what it leads to.
  void Remove(const std::string& rel) const { fs::remove_all(Path(rel)); }

  // A PNG of w x h pixels: 32-bit RGBA, 24-bit RGB or 8-bit with a palette.
  void Picture(const std::string& rel, int w, int h, int bits = 32) const {
    fs::create_directories(fs::path(Path(rel)).parent_path());
    // A depth other than 32 or 24 falls to the palette format, so the cases pass 8 for it. The
    // depth handed to SDL must agree with the format chosen here.
    const Uint32 format = bits == 32   ? SDL_PIXELFORMAT_RGBA32
                          : bits == 24 ? SDL_PIXELFORMAT_RGB24
                                       : SDL_PIXELFORMAT_INDEX8;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, bits, format);
    // A failed ASSERT leaves this function alone: the test is marked as failed, but the case that
    // called it goes on.
    ASSERT_NE(s, nullptr) << SDL_GetError();
    // A new indexed surface has a palette without this grey. Setting entry 0 first gives
    // SDL_MapRGBA an exact match, so the fill below is index 0; the two direct-colour formats have
    // no palette and skip this.
    if (s->format->palette != nullptr) {
      SDL_Color grey{90, 90, 90, 255};
      SDL_SetPaletteColors(s->format->palette, &grey, 0, 1);
    }
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 90, 90, 90, 255));
    ASSERT_EQ(IMG_SavePNG(s, Path(rel).c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
  }

 private:
  // The absolute path of the tree, without a slash at its end. The parameterised test replaces
  // this very text by $TREE, so it must appear in findings as it stands here.
  std::string dir_;
};

// The checker needs no display: it runs with no video driver chosen and no X display.
e2e::EnvChanges noDisplay() {
  return {{"SDL_VIDEODRIVER", std::nullopt}, {"DISPLAY", std::nullopt}};
}

// What one finished run of the checker left behind. The lines have lost their line ends; joined
// puts them back for comparisons.
struct Result {
  // Stays -1 when the run gave no exit code, a value that none of the expected statuses (0, 1 and
  // 2) can be mistaken for.
  int status = -1;
  std::vector<std::string> lines;  // standard output
  std::string err;
};

// Runs the checker in dir and returns once it has ended. The words of prefix come before the
// program's path, so that another program can start it, as setpriv does for the unprivileged run.
// env comes in addition to the display settings of noDisplay.
Result runCheck(const std::string& dir, std::vector<std::string> args,
                std::vector<std::string> prefix = {}, const e2e::EnvChanges& env = {}) {
  std::vector<std::string> argv = std::move(prefix);
  argv.push_back(CHECK_BIN);
  argv.insert(argv.end(), args.begin(), args.end());
  e2e::EnvChanges changes = noDisplay();
  changes.insert(env.begin(), env.end());
  e2e::Process p(argv, dir, changes);
  Result r;
  // Both waits come before the output is read: the exit code says that the program has ended, the
  // second wait that its output is complete. Reading earlier could lose the last lines, the
  // summary among them.
  r.status = p.WaitExitCode().value_or(-1);
  p.WaitOutputClosed();
  std::istringstream out(p.Stdout());
  // getline yields the same line with or without a final line end, so these comparisons do not
  // tell whether the summary ends in one. Tests that care compare the process's raw output
  // instead.
  for (std::string line; std::getline(out, line);) r.lines.push_back(line);
  r.err = p.Stderr();
  return r;
}

// Whole outputs are compared as one text, so a failure shows the lines next to each other and a
// changed order counts as a difference. No lines at all give an empty text.
std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// One row of the table below: args follow the checker's name, and plant changes a fresh CheckTree
// before the run. name becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
struct Case {
  const char* name;
  std::vector<std::string> args;
  std::function<void(const CheckTree&)> plant;
  std::vector<std::string> expected;  // every line, the summary last
};

// A failing case is named, not dumped as bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// Holds no state: each case builds its own tree inside the test body, so the cases cannot
// influence one another and may run in any order.
class Planted : public ::testing::TestWithParam<Case> {};

// Compares the complete output with the expected lines, so an unexpected finding fails a case just
// as a missing one does. The exit status is then derived from the summary actually printed.
TEST_P(Planted, FindsEveryPlantedProblemInOneRun) {
  const Case& c = GetParam();
  CheckTree tree;
  c.plant(tree);
  Result r = runCheck(tree.Dir(), c.args);
  // Findings that name a real path outside the working directory show the tree as $TREE.
  for (std::string& line : r.lines) {
    // Searches from the start again after each replacement. It ends because "$TREE" does not
    // contain the tree's path. For example, /tmp/pocketron-check-Ab12Cd/elsewhere/tool.sh becomes
    // $TREE/elsewhere/tool.sh, which stays the same from run to run though the folder's name is
    // random.
    for (size_t at; (at = line.find(tree.Dir())) != std::string::npos;) {
      line.replace(at, tree.Dir().size(), "$TREE");
    }
  }
  EXPECT_EQ(joined(r.lines), joined(c.expected)) << r.err;
  // The summary begins with the number of errors, so "0 errors" means status 0, while "1 error" or
  // "12 errors" means 1; "10 errors" does not begin with "0 errors" either. Warnings and notes
  // leave the status at 0. The emptiness test guards back(), which needs at least one line.
  const bool errors = !r.lines.empty() && !r.lines.back().starts_with("0 errors");
  EXPECT_EQ(r.status, errors ? 1 : 0) << r.err;
}

// Chooses the copied skin. The cases that damage colours, pictures or fonts need it, because the
// skin used without this option is the link into the source tree.
const std::vector<std::string> kDark{"--skin", "dark"};

// The expected lines stand in byte order of their paths, with capitals before small letters and a
// folder before what it holds; findings on one path follow one another. A new case must list its
// lines in that order and end with the summary, whose words are singular for a count of one.
INSTANTIATE_TEST_SUITE_P(
    Check, Planted,
    ::testing::Values(
        Case{"CleanTree", {}, [](const CheckTree&) {}, {"0 errors, 0 warnings, 0 notes"}},
        Case{"SkippedFiles",
             {},
             [](const CheckTree& t) {
               // The same kind of stray file in two places gives two different warnings: directly
               // in the menu folder it is outside any page, inside a page it merely lacks the
               // ending .sh.
               t.Write("Menu/readme.txt", "x");
               t.Write("Menu/10_Home/notes.txt", "x");
               t.Write("Menu/10_Home/.DS_Store", "x");
               // Looks like the picture of 10_Play.sh, but pictures go by the display name.
               // Play.png from the base tree is the one used, and this one, with the number still
               // in its name, belongs to nothing.
               t.Picture("Menu/10_Home/10_Play.png", 80, 80);
               // Three ways for a link to fail: to a missing file, to itself, and through a pair
               // that lead to each other. The pair gives two warnings, one for either end, and the
               // checker must finish in spite of the loops.
               t.Link("nowhere.sh", "Menu/10_Home/gone.sh");
               t.Link("loop.sh", "Menu/10_Home/loop.sh");
               t.Link("pong.sh", "Menu/10_Home/ping.sh");
               t.Link("ping.sh", "Menu/10_Home/pong.sh");
             },
             {"Menu/10_Home/.DS_Store: note: a hidden file: not shown",
              "Menu/10_Home/10_Play.png: warning: a picture that no entry uses: pictures are named "
              "after an entry's display name (Snake.png for 10_Snake.sh or for a folder 10_Snake)",
              "Menu/10_Home/gone.sh: warning: a symbolic link to nothing: not shown",
              "Menu/10_Home/loop.sh: warning: a loop of symbolic links (following it leads back "
              "to a link on the way): not shown",
              "Menu/10_Home/notes.txt: warning: not shown: only files whose names end in \".sh\" "
              "become entries",
              "Menu/10_Home/ping.sh: warning: a loop of symbolic links (following it leads back "
              "to a link on the way): not shown",
              "Menu/10_Home/pong.sh: warning: a loop of symbolic links (following it leads back "
              "to a link on the way): not shown",
              "Menu/readme.txt: warning: a file directly in the menu folder is not shown: entries "
              "belong in a page's folder",
              "0 errors, 7 warnings, 1 note"}},
        Case{"Names",
             {},
             [](const CheckTree& t) {
               // No "_" in the name, so the whole ".secret.sh" is the display name. The caption
               // stops at the first ".", which is its first character, and is therefore empty,
               // while the generated icon still takes the two characters ".s".
               t.Script("Menu/10_Home/.secret.sh");
               // Nothing but the extension follows the "_": the display name is ".sh", the caption
               // is empty and the picture name becomes ".png".
               t.Script("Menu/10_Home/20_.sh");
               // The second "_" cuts the display name down to "run". That also cuts off the ".sh",
               // so there is no extension to replace and the picture is looked up as plain "run".
               t.Script("Menu/10_Home/30_run_me.sh");
               // Makes two folders at once: 40_ with an empty display name and, inside it, a page
               // without entries. The picture name of 40_ is ".png" like that of 20_.sh, which
               // gives the warning about a shared picture. The script added next keeps 40_ itself
               // from counting as empty.
               t.Dir("Menu/10_Home/40_/Inner");
               t.Script("Menu/10_Home/40_/10_In.sh");
               // The expected text writes the first letter as its two UTF-8 bytes, C3 and 9C, and
               // breaks the string after each. A hexadecimal escape runs on while hexadecimal
               // digits follow, so "\x9C" directly before "bung" would take in the b.
               t.Script("Menu/10_Home/50_Übung.sh");
               // The width is measured in the caption's font, so the 131 pixels expected here
               // change with the font or its size as well as with the name.
               t.Script("Menu/10_Home/60_Supercalifragilistic.sh");
               // Has the display name of the base tree's 10_Play.sh and so shares its Play.png. As
               // that picture exists there is a warning about the sharing but no note on a
               // generated icon.
               t.Script("Menu/10_Home/70_Play.sh");
             },
             {"Menu/10_Home/.secret.sh: warning: a hidden name, but the entry is shown all the "
              "same, captioned \"\"",
              "Menu/10_Home/.secret.sh: warning: the caption is empty: the display name "
              "\".secret.sh\" starts with \".\"",
              "Menu/10_Home/.secret.sh: note: no picture at Menu/10_Home/.secret.png: a generated "
              "icon shows \".s\"",
              "Menu/10_Home/20_.sh: warning: the caption is empty: the display name \".sh\" starts "
              "with \".\"",
              "Menu/10_Home/20_.sh: note: no picture at Menu/10_Home/.png: a generated icon shows "
              "\".s\"",
              "Menu/10_Home/30_run_me.sh: warning: the display name is \"run\": a second \"_\" "
              "cuts the name there, so its picture is looked up as \"run\", without \".png\"",
              "Menu/10_Home/30_run_me.sh: note: no picture at Menu/10_Home/run: a generated icon "
              "shows \"Ru\"",
              "Menu/10_Home/40_: warning: the display name is empty (nothing follows the first "
              "\"_\" before the next one): no caption, and a generated icon shows \"Pk\"",
              "Menu/10_Home/40_: warning: its picture is looked up as \".png\", as that of "
              "\"20_.sh\": both show the same picture",
              "Menu/10_Home/40_: note: no picture at Menu/10_Home/.png: a generated icon shows "
              "\"Pk\"",
              "Menu/10_Home/40_/10_In.sh: note: no picture at Menu/10_Home/40_/In.png: a generated "
              "icon shows \"In\"",
              "Menu/10_Home/40_/Inner: warning: the page \"Inner\" has no entries: it shows an "
              "empty row",
              "Menu/10_Home/40_/Inner: note: no picture at Menu/10_Home/40_/Inner.png: a generated "
              "icon shows \"In\"",
              "Menu/10_Home/50_\xC3"
              "\x9C"
              "bung.sh: warning: no picture at Menu/10_Home/\xC3"
              "\x9C"
              "bung.png: the generated icon is made of the display name's first two bytes, which "
              "are not whole letters here, so it shows garbled letters",
              "Menu/10_Home/60_Supercalifragilistic.sh: warning: the caption "
              "\"Supercalifragilistic\" is 131 pixels wide, more than the 100 from one icon to the "
              "next: it runs into its neighbours' captions",
              "Menu/10_Home/60_Supercalifragilistic.sh: note: no picture at "
              "Menu/10_Home/Supercalifragilistic.png: a generated icon shows \"Su\"",
              "Menu/10_Home/70_Play.sh: warning: its picture is looked up as \"Play.png\", as that "
              "of \"10_Play.sh\": both show the same picture",
              "0 errors, 10 warnings, 7 notes"}},
        Case{"Scripts",
             {},
             [](const CheckTree& t) {
               // Four modes and places of a script: readable but not executable is a mere note,
               // since the launcher repairs it; unreadable is a warning, since it cannot be run.
               t.Script("Menu/10_Home/20_Plain.sh", 0644);
               // Write permission for the owner and nothing else. The file cannot be run, so the
               // note on making it executable is not expected beside the warning.
               t.Script("Menu/10_Home/30_Locked.sh", 0200);
               // The ending counts in capitals too: the file is an entry and LOUD its display
               // name. The generated icon shows a capital followed by a small letter, "Lo" and not
               // "LO".
               t.Script("Menu/10_Home/40_LOUD.SH", 0755);
               // The script lies outside Menu and lacks the executable bit, which inside the menu
               // would give the note on 0644 -> 0755. Reached through the link it gives a warning
               // instead, because its mode is to be left alone. The link's two ".." lead from
               // Menu/10_Home up to the tree's root.
               t.Script("elsewhere/tool.sh", 0644);
               t.Link("../../elsewhere/tool.sh", "Menu/10_Home/50_Out.sh");
             },
             {"Menu/10_Home/20_Plain.sh: note: not executable: the launcher makes it so (0644 -> "
              "0755)",
              "Menu/10_Home/20_Plain.sh: note: no picture at Menu/10_Home/Plain.png: a generated "
              "icon shows \"Pl\"",
              "Menu/10_Home/30_Locked.sh: warning: nobody may read it, so it cannot be run",
              "Menu/10_Home/30_Locked.sh: note: no picture at Menu/10_Home/Locked.png: a generated "
              "icon shows \"Lo\"",
              "Menu/10_Home/40_LOUD.SH: note: no picture at Menu/10_Home/LOUD.png: a generated "
              "icon shows \"Lo\"",
              "Menu/10_Home/50_Out.sh: warning: leads out of the menu tree (to "
              "$TREE/elsewhere/tool.sh): "
              "not made executable, its mode is left alone",
              "Menu/10_Home/50_Out.sh: note: no picture at Menu/10_Home/Out.png: a generated icon "
              "shows \"Ou\"",
              "0 errors, 2 warnings, 5 notes"}},
        Case{"MenuPictures",
             {},
             [](const CheckTree& t) {
               // Replaces the good picture of the base tree. Decoding fails on the content,
               // whatever the name says, and this is the one error of the case.
               t.Write("Menu/10_Home/Play.png", "not a picture");
               // Every picture below needs an entry of its display name; without one it would be
               // reported as a picture that no entry uses.
               for (const char* s : {"20_Wide", "30_Small", "40_Flat", "50_Huge", "60_Pal"}) {
                 t.Script(std::string("Menu/10_Home/") + s + ".sh");
               }
               // Larger than the box and not square, so scaling to 80 x 80 distorts it. The 64 x
               // 64 picture after it is smaller, is not scaled up, and gives a note in place of a
               // warning.
               t.Picture("Menu/10_Home/Wide.png", 200, 100);
               t.Picture("Menu/10_Home/Small.png", 64, 64);
               // The right size, so that the missing transparency is the sole finding. The 8-bit
               // picture below checks the same for a palette.
               t.Picture("Menu/10_Home/Flat.png", 80, 80, 24);
               // Breaks two rules at once, more than 4096 pixels on a side and a shape that is not
               // square, and so gives two warnings.
               t.Picture("Menu/10_Home/Huge.png", 5000, 20);
               t.Picture("Menu/10_Home/Pal.png", 80, 80, 8);
               // A page inside a page draws its pictures at 74 x 74 and not 80 x 80, so the size
               // in the warning depends on the depth of the folder. Sub.png below is the folder's
               // own picture and keeps a note about it out of the list.
               t.Script("Menu/10_Home/70_Sub/10_Tall.sh");
               t.Picture("Menu/10_Home/70_Sub/Tall.png", 80, 120);
               t.Picture("Menu/10_Home/Sub.png", 80, 80);
             },
             {"Menu/10_Home/70_Sub/Tall.png: warning: is 80 x 120: a sub-menu page scales it to 74 "
              "x 74 without keeping its shape",
              "Menu/10_Home/Flat.png: note: 24-bit picture: converted to 32 bits when loaded; it "
              "has no transparency, so it covers its whole box",
              "Menu/10_Home/Huge.png: warning: is huge (5000 x 20, over 4096 pixels on a side): "
              "decoding it is slow and takes much memory; draw menu pictures at 80 x 80",
              "Menu/10_Home/Huge.png: warning: is 5000 x 20: scaled to 80 x 80 without keeping its "
              "shape",
              "Menu/10_Home/Pal.png: note: 8-bit picture: converted to 32 bits when loaded; it has "
              "no transparency, so it covers its whole box",
              "Menu/10_Home/Play.png: error: cannot be decoded (Unsupported image format): the "
              "launcher stops when it lays out the page",
              "Menu/10_Home/Small.png: note: is 64 x 64: drawn at its own size from the top-left "
              "corner of the 80 x 80 box, not centred in it",
              "Menu/10_Home/Wide.png: warning: is 200 x 100: scaled to 80 x 80 without keeping its "
              "shape",
              "1 error, 4 warnings, 3 notes"}},
        Case{
            "Structure",
            {},
            [](const CheckTree& t) {
              // Second among the top folders, so it is read but cannot be reached, and being empty
              // it gets a warning as well. The note comes before the warning here, so findings on
              // one path are not sorted by severity.
              t.Dir("Menu/20_Empty");
              // The folder holds nothing but a link to its parent, 10_Home. Following that link
              // would lead through 20_Loop again without end; it is reported once and does not
              // count as an entry, so the page is empty too.
              t.Dir("Menu/10_Home/20_Loop");
              t.Link("..", "Menu/10_Home/20_Loop/up");
              // The file is empty: its presence alone makes the folder a function package, which
              // is then neither read nor reported as a page without entries.
              t.Write("Menu/10_Home/30_Wifi/plugin.config", "");
              // Pictures for both folders, so that no notes on generated icons mix with the
              // findings on structure.
              t.Picture("Menu/10_Home/Loop.png", 80, 80);
              t.Picture("Menu/10_Home/Wifi.png", 80, 80);
            },
            {"Menu/10_Home/20_Loop: warning: the page \"Loop\" has no entries: it shows an empty "
             "row",
             "Menu/10_Home/20_Loop/up: warning: a symbolic link back to a folder above it: not "
             "read again, and not shown",
             "Menu/10_Home/30_Wifi: note: a function package (it holds \"plugin.config\"): shown "
             "as an icon that starts nothing in this shell; its folder is not read",
             "Menu/20_Empty: note: a page after the first: it is read, but no key leads to it; the "
             "home screen is the first folder's page, \"Home\", and sub-menus are folders inside "
             "it",
             "Menu/20_Empty: warning: the page \"Empty\" has no entries: it shows an empty row",
             "0 errors, 3 warnings, 2 notes"}},
        Case{"NoPages",
             {},
             [](const CheckTree& t) { t.Remove("Menu/10_Home"); },
             {"Menu: warning: no pages: the home screen shows only the bars; each folder directly "
              "in the menu folder becomes a page",
              "0 errors, 1 warning, 0 notes"}},
        Case{"Colours",
             kDark,
             [](const CheckTree& t) {
               // One fault a line. Text lacks its "#"; in #zz0000 the red part is unreadable and
               // counts as 0. The comment after Front, and the plain TitleBg and Active, give
               // nothing. High and URL are both reported as not set: the first is spelt "high",
               // the second stands under [Extra].
               t.Write("skin/dark/config.cfg",
                       "[Colors]\nhigh = #112233\nText = A9A9A9\nLine = #zz0000\n"
                       "White = #ffffff80\nFront = #83c7db ; a comment\nFoo = #000000\n"
                       "TitleBg = #101010\nActive = #202020\n[Extra]\nURL = #303030\n");
             },
             {"skin/dark/config.cfg: warning: section [Extra] not read: the colours belong in "
              "[Colors]",
              "skin/dark/config.cfg: warning: unknown key high is ignored (names are "
              "case-sensitive: High)",
              "skin/dark/config.cfg: error: Text = A9A9A9: not of the form #RRGGBB, so the "
              "launcher stops; the default #535353 is used instead",
              "skin/dark/config.cfg: warning: Line = #zz0000: \"zz\" is not hexadecimal, so red is "
              "0: shown as #000000",
              "skin/dark/config.cfg: warning: White = #ffffff80: the alpha 80 is not read; colours "
              "are always opaque",
              "skin/dark/config.cfg: warning: unknown key Foo is ignored (the colour keys are "
              "High, Text, Front, URL, Line, TitleBg, Active, White)",
              "skin/dark/config.cfg: note: High is not set: the default #33a6ff is used, though "
              "nothing in the shell is drawn in it",
              "skin/dark/config.cfg: note: URL is not set: the default #33a6ff is used, though "
              "nothing in the shell is drawn in it",
              "1 error, 5 warnings, 2 notes"}},
        Case{"UnreadableConfig",
             kDark,
             [](const CheckTree& t) {
               // Both broken lines, 2 and 3, are reported, so reading goes on after the first.
               // Since the whole file is then ignored, the good Text line changes nothing, and
               // there are no notes on colours not set.
               t.Write("skin/dark/config.cfg", "[Colors]\nHigh #112233\n[Broken\nText = #000000\n");
             },
             {"skin/dark/config.cfg: warning: line 2: key-value delimiter not found: High #112233: "
              "not understood, so the whole file is ignored and the default colours are used",
              "skin/dark/config.cfg: warning: line 3: unclosed section header: [Broken: not "
              "understood, so the whole file is ignored and the default colours are used",
              "0 errors, 2 warnings, 0 notes"}},
        Case{"NoConfig",
             kDark,
             [](const CheckTree& t) { t.Remove("skin/dark/config.cfg"); },
             {"skin/dark/config.cfg: warning: cannot be read (open skin/dark/config.cfg: no such "
              "file or directory): the default colours are used",
              "0 errors, 1 warning, 0 notes"}},
        Case{
            "SystemPictures",
            kDark,
            [](const CheckTree& t) {
              // Files are taken out of a folder that stays, so the default skin does not stand in
              // and the loss is an error. The footbar folder further down goes as a whole, and
              // there the default skin's picture is used, which is a note.
              const std::string bar = "skin/dark/sysres/pocketron/titlebar_icons/";
              t.Remove(bar + "soundvolume.png");
              // A strip of 72 pixels holds 4 frames of 18, where 5 frames need 90: the last frame
              // is lost. The next picture has the right height, 9 x 18 = 162, but is 2 pixels too
              // wide.
              t.Picture(bar + "wifi.png", 18, 72);
              t.Picture(bar + "withcharging.png", 20, 162);
              t.Picture(bar + "battery_unknown.png", 18, 18, 24);
              // The decoder goes by the content: these six bytes open a GIF, so the failure comes
              // from reading the rest of one, and its text differs from that for plain garbage.
              t.Write(bar + "without_charging.png", "GIF89a");
              t.Remove("skin/dark/sysres/pocketron/footbar_icons");
              t.Picture("skin/dark/pocketron/blank.png", 80, 80, 24);
            },
            {"skin/dark/pocketron/blank.png: note: 24-bit picture: converted to 32 bits when "
             "loaded",
             "skin/dark/sysres/pocketron/footbar_icons/footbar.png: note: not in this skin: the "
             "default skin's skin/default/sysres/pocketron/footbar_icons/footbar.png is used",
             "skin/dark/sysres/pocketron/titlebar_icons/battery_unknown.png: warning: 24-bit "
             "picture without transparency: it is drawn as an opaque block; save it as 32-bit RGBA",
             "skin/dark/sysres/pocketron/titlebar_icons/soundvolume.png: error: missing: this skin "
             "has the folder sysres/pocketron/titlebar_icons/, so the shell looks for the file "
             "only there, not in the default skin: the launcher stops",
             "skin/dark/sysres/pocketron/titlebar_icons/wifi.png: warning: is 18 x 72 where the "
             "shell expects 18 x 90, a strip of 5 frames of 18 x 18 one below the other (the Wi-Fi "
             "state in the title bar, frames 0-4 from no signal to full): the frames past row 72 "
             "show nothing",
             "skin/dark/sysres/pocketron/titlebar_icons/withcharging.png: warning: is 20 x 162 "
             "where the shell expects 18 x 162, a strip of 9 frames of 18 x 18 one below the other "
             "(the battery while charging, frames 0-8 from empty to full): only its left 18 "
             "columns are shown",
             "skin/dark/sysres/pocketron/titlebar_icons/without_charging.png: error: cannot be "
             "decoded (failed to read screen descriptor): the launcher stops",
             "2 errors, 3 warnings, 2 notes"}},
        Case{"IconFolder",
             kDark,
             [](const CheckTree& t) {
               // The folder itself stays, so the lookup remains within this skin. The missing
               // selector is a warning, since the shell runs without it, while broken.png stops
               // the launcher though the shell has no use for it: the pool decodes the whole
               // folder.
               const std::string icons = "skin/dark/sysres/pocketron/icons/";
               t.Remove(icons + "blueselector.png");
               t.Picture(icons + "Extra.PNG", 8, 8);
               t.Picture(icons + "spare.png", 8, 8);
               t.Picture(icons + "favourite.png", 18, 18);  // the favourites' mark
               // The pool's name for a picture ends at the first ".", so this one and
               // roundcorners.png are both "roundcorners". In byte order "o" comes before "p", so
               // roundcorners.png is loaded later and wins.
               t.Picture(icons + "roundcorners.old.png", 10, 40);
               t.Write(icons + "broken.png", "x");
             },
             {"skin/dark/sysres/pocketron/icons/Extra.PNG: warning: not loaded: the icon pool "
              "takes only names ending in \".png\" in lower case",
              "skin/dark/sysres/pocketron/icons/blueselector.png: warning: missing: this skin has "
              "the folder sysres/pocketron/icons/, so the shell looks for the file only there, not "
              "in the default skin: nothing is drawn in its place",
              "skin/dark/sysres/pocketron/icons/broken.png: error: cannot be decoded (Unsupported "
              "image format): the icon pool loads every picture of its folder, so the launcher "
              "stops",
              "skin/dark/sysres/pocketron/icons/roundcorners.old.png: warning: replaced by "
              "roundcorners.png: both give the picture name roundcorners (the name up to the first "
              "\".\"), and the later one in byte order wins",
              "skin/dark/sysres/pocketron/icons/spare.png: note: loaded by the icon pool, but the "
              "shell does not use it",
              "1 error, 3 warnings, 1 note"}},
        Case{"Fonts",
             kDark,
             [](const CheckTree& t) {
               // The link must go before a real folder takes its place, or the bad font below
               // would overwrite the shipped one. Of the four fonts VeraMono is copied back and
               // stays silent, NotoSansMono is garbage, and the other two are missing: three
               // errors with two different reasons.
               t.Remove("skin/dark/truetype");
               t.Dir("skin/dark/truetype");
               fs::copy_file(REPO_ROOT "/skin/default/truetype/VeraMono.ttf",
                             t.Path("skin/dark/truetype/VeraMono.ttf"));
               t.Write("skin/dark/truetype/NotoSansMono-Regular.ttf", "not a font");
             },
             {"skin/dark/truetype/NotoSansCJK-Regular.ttf: error: cannot be opened at sizes 10-17 "
              "(Couldn't open skin/dark/truetype/NotoSansCJK-Regular.ttf): the launcher stops "
              "here; the default skin's NotoSansCJK-Regular.ttf is used instead",
              "skin/dark/truetype/NotoSansMono-Regular.ttf: error: cannot be opened at sizes 10-17 "
              "(Couldn't load font file): the launcher stops here; the default skin's "
              "NotoSansMono-Regular.ttf is used instead",
              "skin/dark/truetype/VarelaRound-Regular.ttf: error: cannot be opened at sizes 12-40 "
              "(Couldn't open skin/dark/truetype/VarelaRound-Regular.ttf): the launcher stops "
              "here; the default skin's VarelaRound-Regular.ttf is used instead",
              "3 errors, 0 warnings, 0 notes"}},
        // The icon pool decodes every picture of its folder, the selector too: one it cannot
        // decode stops launcher, though the selector is optional.
        // The shell's state folder, read as the shell reads it: what is gone is a note (the
        // shell keeps it), a file the shell must ignore a warning; entries that are there and a
        // folder that names nothing gone say nothing.
        Case{"StateEntriesGone",
             {"--state", "st"},
             [](const CheckTree& t) {
               t.Write("Roms/Here.gba", "x");
               // A link to nothing counts as gone. The file beside it exists and must stay
               // unmentioned.
               t.Link("nowhere.gba", "Roms/Unmounted.gba");
               t.Script("Menu/10_Home/20_Sub/10_In.sh");
               t.Picture("Menu/10_Home/Sub.png", 80, 80);
               t.Picture("Menu/10_Home/20_Sub/In.png", 80, 80);
               t.Write("st/favourites",
                       "pocketron-shell favourites 1\n10_Home/10_Play.sh\n"
                       "10_Home/20_Gone.sh\n" +
                           t.Path("Roms/Here.gba") + "\n" + t.Path("Roms/Unmounted.gba") +
                           "\n10_Home/30_a\\nb\\\\.sh\n10_Home/20_Sub\n");
               // Newest first, with a good entry between two that are gone: the findings must
               // carry the numbers 2 and 4, not 2 and 3.
               t.Write("st/recent", "pocketron-shell recent 1\n" + t.Path("Roms/Gone.gba") +
                                        "\n10_Home/10_Play.sh\n10_Home/20_Gone.sh\n");
               t.Write("st/running", "pocketron-shell running 1\n10_Home/40_Left.sh\n");
               t.Write("st/state", "pocketron-shell state 1\n1 10_Home\n0 20_Sub\n3 40_Old\n");
             },
             {"st/favourites: note: line 3: 10_Home/20_Gone.sh is gone (nothing at "
              "Menu/10_Home/20_Gone.sh): it stays a favourite, but cannot be run",
              "st/favourites: note: line 5: $TREE/Roms/Unmounted.gba is gone: it stays a "
              "favourite, but cannot be run",
              "st/favourites: note: line 6: 10_Home/30_a\\nb\\\\.sh is gone (nothing at "
              "Menu/10_Home/30_a\\nb\\\\.sh): it stays a favourite, but cannot be run",
              "st/recent: note: line 2: $TREE/Roms/Gone.gba is gone: it stays in the list, "
              "greyed, and cannot be run",
              "st/recent: note: line 4: 10_Home/20_Gone.sh is gone (nothing at "
              "Menu/10_Home/20_Gone.sh): it stays in the list, greyed, and cannot be run",
              "st/running: note: line 2: the run of 10_Home/40_Left.sh did not end, and it is "
              "gone (nothing at Menu/10_Home/40_Left.sh): the shell removes the marker at its "
              "next start and runs nothing",
              "st/state: note: line 4: the page's folder is gone (no folder "
              "Menu/10_Home/20_Sub/40_Old): the shell starts on the deepest page of the way "
              "still there",
              "0 errors, 0 warnings, 7 notes"}},
        Case{"StateFilesDamaged",
             {"--state=st"},
             [](const CheckTree& t) {
               // "\q" is not an escape that the format knows. One bad line makes the shell drop
               // the whole list, so this is a warning and not a note.
               t.Write("st/favourites", "pocketron-shell favourites 1\n10_Home/\\q.sh\n");
               // The entry is good but its line end is missing, which is how a file cut short
               // looks, so the whole list is refused.
               t.Write("st/recent", "pocketron-shell recent 1\n10_Home/10_Play.sh");
               t.Write("st/running",
                       "pocketron-shell running 1\n10_Home/10_Play.sh\n10_Home/20_Two.sh\n");
               t.Write("st/state", "pocketron-shell state 1\nx 10_Home\n");
             },
             {"st/favourites: warning: line 2: not the path of a game or a menu entry: the shell "
              "shows no favourites, and the next favourite added or removed replaces the file",
              "st/recent: warning: line 2: no line end (a file cut short?): the shell shows no "
              "recently played entries, and the next run replaces the file",
              "st/running: warning: line 3: a second entry running: the shell removes it at its "
              "next start and runs nothing",
              "st/state: warning: line 2: not \"<icon number> <folder>\": the shell starts on "
              "the home page and replaces the file when it next keeps its place",
              "0 errors, 4 warnings, 0 notes"}},
        Case{"StateFilesThatAreNoFiles",
             {"--state", "st"},
             [](const CheckTree& t) {
               t.Dir("st/favourites");
               // Opening a FIFO for reading normally waits for a writer, and none ever comes here,
               // so the checker has to refuse it rather than wait. The directory before it and the
               // dangling link after it complete the kinds that cannot be read.
               ASSERT_EQ(mkfifo(t.Path("st/recent").c_str(), 0644), 0);
               t.Link("gone", "st/state");
             },
             {"st/favourites: warning: cannot be read (open st/favourites: not a regular file (a "
              "directory)): the shell shows no favourites, and the next favourite added or "
              "removed replaces the file",
              "st/recent: warning: cannot be read (open st/recent: not a regular file (a FIFO)): "
              "the shell shows no recently played entries, and the next run replaces the file",
              "st/state: warning: cannot be read (open st/state: no such file or directory): the "
              "shell starts on the home page and replaces the file when it next keeps its place",
              "0 errors, 3 warnings, 0 notes"}},
        Case{"StateAllThere",
             {"--state", "st"},
             [](const CheckTree& t) {
               t.Write("st/favourites", "pocketron-shell favourites 1\n10_Home/10_Play.sh\n");
               // A heading without entries is a valid empty list. There is no running file either,
               // and its absence is not reported.
               t.Write("st/recent", "pocketron-shell recent 1\n");
               t.Write("st/state", "pocketron-shell state 1\n0 10_Home\n");
             },
             {"0 errors, 0 warnings, 0 notes"}},
        // A list written by hand may be longer than the shell keeps: what it drops is not told
        // as gone. A write's temporary is told, a name like it that no write makes is not.
        Case{"StateRecentTooLongAndTemporaries",
             {"--state", "st"},
             [](const CheckTree& t) {
               // 31 games that exist plus one that is gone make 32 entries. The missing one stands
               // last, beyond the newest 30 that the shell shows, so the sole finding is on the
               // length. Starting the names at 100 gives them all three digits.
               std::string recent = "pocketron-shell recent 1\n";
               for (int i = 0; i < 31; ++i) {
                 const std::string game = "Roms/" + std::to_string(100 + i) + ".gba";
                 t.Write(game, "x");
                 recent += t.Path(game) + "\n";
               }
               t.Write("st/recent", recent + t.Path("Roms/gone.gba") + "\n");
               // A temporary's name is the file's name, a "." and six letters or digits. The next
               // two miss that by one character: one has five, the other ends in "-", so neither
               // may be reported.
               t.Write("st/favourites.a1B2c3", "left by a write stopped halfway");
               t.Write("st/favourites.a1B2c", "not one of the writer's");
               t.Write("st/state.a1B2c-", "not one of the writer's");
             },
             {"st/favourites.a1B2c3: note: left by a write of favourites that stopped halfway (a "
              "kill, a power cut): the file holds the whole old or new text, and the shell "
              "removes this one at its next start",
              "st/recent: note: holds 32 entries: the shell shows the newest 30, and its next run "
              "writes the list without the others",
              "0 errors, 0 warnings, 2 notes"}},
        Case{"UndecodableSelector",
             kDark,
             [](const CheckTree& t) {
               // Begins with the four bytes 89 50 4E 47 that a PNG begins with, so the PNG decoder
               // is chosen and fails on what follows. That gives another message than a file whose
               // kind is not recognised at all.
               t.Write("skin/dark/sysres/pocketron/icons/blueselector.png", "\x89PNG garbage");
             },
             {"skin/dark/sysres/pocketron/icons/blueselector.png: error: cannot be decoded "
              "(Error reading the PNG file.): the icon pool loads every picture of its folder, so "
              "the launcher "
              "stops",
              "1 error, 0 warnings, 0 notes"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The skin guide's example: a skin of a config alone, no default skin anywhere (a checker run
// as installed, so that it finds no source tree either), and an entry whose icon is generated
// with no font to write it in. Every missing part is an error, and the rest is still read.
TEST(Check, ASkinWithoutFontsAndNoDefaultSkinIsReportedNotACrash) {
  CheckTree tree;
  // Leaves skin/dark with its config.cfg alone. Deleting skin/default removes just the link, and
  // with it the usual replacement for missing parts.
  for (const char* part :
       {"skin/default", "skin/dark/truetype", "skin/dark/sysres", "skin/dark/pocketron"})
    tree.Remove(part);
  tree.Script("Menu/10_Home/20_Bare.sh");
  // The copy matters: the checker in its build tree would find the source tree's skin and use it
  // as the default. HOME points into the tree as well, so nothing installed for the user running
  // the tests is picked up from there.
  const std::string check = e2e::CopyOutsideBuildTree(CHECK_BIN, tree.Path("prog"));
  e2e::Process p({check, "--skin", "dark"}, tree.Dir(), {{"HOME", tree.Dir()}});
  EXPECT_EQ(p.WaitExitCode(), 1) << p.Describe();
  p.WaitOutputClosed();
  // The raw output, line ends included. The missing selector and round corners remain warnings,
  // since the shell merely leaves them undrawn, while the other missing parts are errors; the
  // entry in the menu is still read first.
  EXPECT_EQ(
      p.Stdout(),
      joined({"Menu/10_Home/20_Bare.sh: note: no picture at Menu/10_Home/Bare.png: a generated "
              "icon shows \"Ba\"",
              "skin/dark/pocketron/blank.png: error: missing, and the default skin has none "
              "either: the launcher stops",
              "skin/dark/sysres/pocketron/footbar_icons/footbar.png: error: missing, and the "
              "default skin has none either: the launcher stops",
              "skin/dark/sysres/pocketron/icons: error: missing, and the default skin has none "
              "either: the icon pool cannot list it, so the launcher stops",
              "skin/dark/sysres/pocketron/icons/blueselector.png: warning: missing, and the "
              "default skin has none either: nothing is drawn in its place",
              "skin/dark/sysres/pocketron/icons/roundcorners.png: warning: missing, and the "
              "default skin has none either: nothing is drawn in its place",
              "skin/dark/sysres/pocketron/titlebar_icons/battery_unknown.png: error: missing, and "
              "the default skin has none either: the launcher stops",
              "skin/dark/sysres/pocketron/titlebar_icons/soundvolume.png: error: missing, and the "
              "default skin has none either: the launcher stops",
              "skin/dark/sysres/pocketron/titlebar_icons/wifi.png: error: missing, and the default "
              "skin has none either: the launcher stops",
              "skin/dark/sysres/pocketron/titlebar_icons/withcharging.png: error: missing, and the "
              "default skin has none either: the launcher stops",
              "skin/dark/sysres/pocketron/titlebar_icons/without_charging.png: error: missing, and "
              "the default skin has none either: the launcher stops",
              "skin/dark/truetype/NotoSansCJK-Regular.ttf: error: cannot be opened at sizes 10-17 "
              "(Couldn't open skin/dark/truetype/NotoSansCJK-Regular.ttf): the launcher stops "
              "here; no font replaces it",
              "skin/dark/truetype/NotoSansMono-Regular.ttf: error: cannot be opened at sizes 10-17 "
              "(Couldn't open skin/dark/truetype/NotoSansMono-Regular.ttf): the launcher stops "
              "here; no font replaces it",
              "skin/dark/truetype/VarelaRound-Regular.ttf: error: cannot be opened at sizes 12-40 "
              "(Couldn't open skin/dark/truetype/VarelaRound-Regular.ttf): the launcher stops "
              "here; no font replaces it",
              "skin/dark/truetype/VeraMono.ttf: error: cannot be opened at sizes 10-25 (Couldn't "
              "open skin/dark/truetype/VeraMono.ttf): the launcher stops here; no font replaces "
              "it",
              "12 errors, 2 warnings, 1 note"}));
}

// No Menu in any place: nothing is checked, and the checker says where it looked.
TEST(Check, NoMenuAnywhereEndsWithStatusTwoSayingWhereItLooked) {
  CheckTree tree;
  tree.Remove("Menu");
  const std::string check = e2e::CopyOutsideBuildTree(CHECK_BIN, tree.Path("prog"));
  // The places in the order they are tried. With HOME set to the tree and XDG_DATA_HOME unset, the
  // second is the usual .local/share below HOME, so the text can be foretold whatever the user's
  // own environment holds.
  const std::string where = "No Menu folder found; looked in " + tree.Dir() + ", " + tree.Dir() +
                            "/.local/share/pocketron and " + tree.Dir() + "/share/pocketron";
  // Standard error carries the same line both times. Standard output stays empty without --json
  // and holds one object with it, so a program that reads the JSON always gets something to parse.
  for (bool json : {false, true}) {
    std::vector<std::string> argv{check};
    if (json) argv.push_back("--json");
    e2e::Process p(argv, tree.Dir(), {{"HOME", tree.Dir()}, {"XDG_DATA_HOME", std::nullopt}});
    EXPECT_EQ(p.WaitExitCode(), 2) << p.Describe();
    p.WaitOutputClosed();
    EXPECT_EQ(p.Stderr(), "pocketron-check: " + where + "\n");
    EXPECT_EQ(p.Stdout(), json ? "{\"error\":\"" + where + "\"}\n" : "");
  }
}

// Run from its build tree in any folder, the checker reads the source tree's skin and menu.
TEST(Check, FromItsBuildTreeItReadsTheSourceTreesSkinAndMenu) {
  CheckTree tree;
  // Without a skin and a menu in the working directory the checker has to fall back on the source
  // tree that its build belongs to.
  tree.Remove("skin");
  tree.Remove("Menu");
  Result here = runCheck(tree.Dir(), {});
  Result root = runCheck(REPO_ROOT, {});
  EXPECT_EQ(here.status, 0) << here.err;
  // The same findings, named by their full paths.
  std::string named = joined(here.lines);
  // Ends because every pass shortens the text. The slash is part of what is removed, so
  // "<root>/Menu/x" becomes "Menu/x", the form in which the run inside the source tree names the
  // same file.
  for (size_t at; (at = named.find(REPO_ROOT "/")) != std::string::npos;) {
    named.erase(at, std::string(REPO_ROOT "/").size());
  }
  EXPECT_EQ(named, joined(root.lines));
}

// As root every folder can be listed, so the unreadable one is read by an unprivileged user.
TEST(Check, AFolderThatCannotBeListedIsAnErrorAndTheRestIsStillRead) {
  CheckTree tree;
  tree.Script("Menu/10_Home/20_Locked/10_Inside.sh");
  // Shuts out everyone but the owner. The script inside was written beforehand, and its name must
  // not turn up in the findings.
  chmod(tree.Path("Menu/10_Home/20_Locked").c_str(), 0700);
  // Sorts after the locked folder, so its warning shows that the checker went on with the page
  // after the error.
  tree.Write("Menu/10_Home/notes.txt", "x");
  std::vector<std::string> prefix;
  // Root passes every permission check, so the checker is started as user and group 65534. The
  // supplementary groups are dropped too, as one of them could still give access. The tree's root
  // was opened to others by the constructor for this run.
  if (geteuid() == 0)
    prefix = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  Result r = runCheck(tree.Dir(), {}, prefix);
  EXPECT_EQ(joined(r.lines),
            joined({"Menu/10_Home/20_Locked: error: cannot be listed (open Menu/10_Home/20_Locked: "
                    "permission denied): the launcher stops here; nothing in it is shown",
                    "Menu/10_Home/20_Locked: warning: the page \"Locked\" has no entries: it "
                    "shows an empty row",
                    "Menu/10_Home/20_Locked: note: no picture at Menu/10_Home/Locked.png: a "
                    "generated icon shows \"Lo\"",
                    "Menu/10_Home/notes.txt: warning: not shown: only files whose names end in "
                    "\".sh\" become entries",
                    "1 error, 2 warnings, 1 note"}))
      << r.err;
  EXPECT_EQ(r.status, 1);
}

TEST(Check, ShippedSkinAndDemonstrationMenuAreACleanBill) {
  Result r = runCheck(REPO_ROOT, {});
  // ASSERT and not EXPECT: back() on an empty vector is undefined, so the test must stop here.
  ASSERT_FALSE(r.lines.empty());
  // The number of notes is left open, so the shipped menu may change without this test. The loop
  // below then rules out the two notes that would mean an entry is useless.
  EXPECT_TRUE(r.lines.back().starts_with("0 errors, 0 warnings, ")) << joined(r.lines);
  EXPECT_EQ(r.status, 0);
  // Every page of the demonstration menu is reached from the home page with the keys, and
  // every entry of it does something.
  for (const std::string& line : r.lines) {
    EXPECT_EQ(line.find("no key leads to it"), std::string::npos) << line;
    EXPECT_EQ(line.find("function package"), std::string::npos) << line;
  }
  // The same skin named as a directory, and the menu named explicitly, read the same.
  Result again = runCheck(REPO_ROOT, {"--skin", "./skin/default/", "--menu", REPO_ROOT "/Menu"});
  EXPECT_EQ(joined(again.lines), joined(r.lines));
}

TEST(Check, ChangesNothingOnDisk) {
  CheckTree tree;
  // Not executable, the very state that the launcher would repair: a checker that shared this step
  // would show up as a changed mode.
  tree.Script("Menu/10_Home/20_Plain.sh", 0644);
  // What the shell itself would remove or replace at its next start: a run marker, a damaged
  // list, a write's temporary.
  tree.Write("st/running", "pocketron-shell running 1\n10_Home/20_Plain.sh\n");
  tree.Write("st/favourites", "damaged\n");
  tree.Write("st/recent.Ab12Cd", "pocketron-shell recent 1\n");
  // Maps each path below the tree to its mode and its time of last change in nanoseconds, so new,
  // missing, rewritten and re-moded files all show. lstat looks at links themselves, and the
  // iterator does not enter linked folders, so the shipped skin is not part of it. One second and
  // 5 nanoseconds give 1000000005.
  auto snapshot = [&tree] {
    std::map<std::string, std::pair<mode_t, int64_t>> files;
    for (const auto& e : fs::recursive_directory_iterator(tree.Dir())) {
      struct stat st {};
      lstat(e.path().c_str(), &st);
      files[e.path().string()] = {st.st_mode,
                                  static_cast<int64_t>(st.st_mtim.tv_nsec) +
                                      static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000};
    }
    return files;
  };
  const auto before = snapshot();
  Result r = runCheck(tree.Dir(), {});
  EXPECT_EQ(r.status, 0) << joined(r.lines);
  EXPECT_EQ(snapshot(), before);
  // The second run reads the state folder as well, where the shell would remove or replace three
  // files. The findings are warnings or notes, hence status 0.
  Result state = runCheck(tree.Dir(), {"--state", "st"});
  EXPECT_EQ(state.status, 0) << joined(state.lines);
  EXPECT_EQ(snapshot(), before);
  // Says outright what the snapshots imply: the script still has mode 0644.
  EXPECT_EQ(fs::status(tree.Path("Menu/10_Home/20_Plain.sh")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
}

// --state without a folder reads the shell's own, where the shell would look for it; a folder
// not made yet (the shell has kept nothing so far) is a clean bill.
TEST(Check, StateWithoutAFolderIsTheShellsOwn) {
  // The same marker is planted in two places, so the path in the finding tells which of the two
  // folders was read.
  CheckTree tree;
  const std::string marker = "pocketron-shell running 1\n10_Home/10_Play.sh\n";
  tree.Write("xdg/pocketron/running", marker);
  tree.Write(".local/state/pocketron/running", marker);
  const std::string note =
      ": note: line 2: the run of 10_Home/10_Play.sh did not end (a power cut, a kill): the "
      "shell's next start runs it again with --resume, or else only chooses it";
  const std::string clean = "0 errors, 0 warnings, 0 notes";
  struct Case {
    e2e::EnvChanges env;
    std::vector<std::string> want;
  };
  // An absolute XDG_STATE_HOME wins; a relative or unset one falls back to .local/state below
  // HOME. In the last row the variable names a folder that does not exist, which is clean: the
  // checker does not go on to the other place.
  const std::vector<Case> cases{
      {{{"XDG_STATE_HOME", tree.Path("xdg")}},
       {tree.Path("xdg/pocketron/running") + note, "0 errors, 0 warnings, 1 note"}},
      // A relative XDG_STATE_HOME is ignored, as the shell ignores it.
      {{{"XDG_STATE_HOME", "xdg"}, {"HOME", tree.Dir()}},
       {tree.Path(".local/state/pocketron/running") + note, "0 errors, 0 warnings, 1 note"}},
      {{{"XDG_STATE_HOME", std::nullopt}, {"HOME", tree.Dir()}},
       {tree.Path(".local/state/pocketron/running") + note, "0 errors, 0 warnings, 1 note"}},
      {{{"XDG_STATE_HOME", tree.Path("none")}}, {clean}},
  };
  for (const Case& c : cases) {
    // If --json were taken for the folder, the run would end with status 2 and the message about a
    // missing state directory.
    Result r = runCheck(tree.Dir(), {"--state", "--json"}, {}, c.env);
    Result lines = runCheck(tree.Dir(), {"--state"}, {}, c.env);
    EXPECT_EQ(joined(lines.lines), joined(c.want)) << lines.err;
    EXPECT_EQ(lines.status, 0);
    // The option's folder is optional: the next option is not taken for it.
    EXPECT_EQ(r.status, 0) << r.err;
    // Must hold before lines[0] is read: the JSON is one line, however many findings it has.
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_TRUE(r.lines[0].starts_with("{\"findings\":[")) << r.lines[0];
  }
  // Without --state the folder is not read.
  Result none = runCheck(tree.Dir(), {}, {}, {{"XDG_STATE_HOME", tree.Path("xdg")}});
  // The marker is in place and would give a note, so the clean result shows that it was not looked
  // at.
  EXPECT_EQ(joined(none.lines), clean + "\n");
}

// A command line the checker must refuse and the exact text it must print, line end included.
struct BadLine {
  std::vector<std::string> args;
  std::string message;  // the one line on standard error
};

TEST(Check, ABadCommandLineIsOneLineOnStandardErrorAndStatusTwo) {
  CheckTree tree;
  // A plain skin name is looked up under skin/, so "light" becomes skin/light, while one with a
  // slash is a path, printed without its "./". A file where a folder is needed is refused like a
  // missing one. "--state=" is an error although a bare --state is allowed: the "=" promises a
  // folder.
  const std::vector<BadLine> cases{
      {{"--colour"}, "pocketron-check: unknown option --colour (see --help)\n"},
      {{"--skin"}, "pocketron-check: option --skin needs a value (see --help)\n"},
      {{"--menu"}, "pocketron-check: option --menu needs a value (see --help)\n"},
      {{"--skin", "light"}, "pocketron-check: no skin directory skin/light (see --help)\n"},
      {{"--skin", "./nowhere"}, "pocketron-check: no skin directory nowhere (see --help)\n"},
      {{"--menu", "Menu/10_Home/10_Play.sh"},
       "pocketron-check: no menu directory Menu/10_Home/10_Play.sh (see --help)\n"},
      {{"--menu=Gone"}, "pocketron-check: no menu directory Gone (see --help)\n"},
      {{"--state", "Gone"}, "pocketron-check: no state directory Gone (see --help)\n"},
      {{"--state", "Menu/10_Home/10_Play.sh"},
       "pocketron-check: no state directory Menu/10_Home/10_Play.sh (see --help)\n"},
      {{"--state="}, "pocketron-check: option --state= needs a folder (see --help)\n"},
  };
  for (const BadLine& c : cases) {
    // Status 2 keeps a refused command line apart from status 1, a menu or skin with errors.
    // Nothing may appear on standard output, not even a summary.
    Result r = runCheck(tree.Dir(), c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.err, c.message);
    EXPECT_TRUE(r.lines.empty()) << joined(r.lines);
  }
  // With --json, standard output is one JSON object naming the problem, nothing checked.
  for (const BadLine& c : cases) {
    std::vector<std::string> args = c.args;
    // Put first, so that an option at the end of args still lacks its value: behind "--skin" the
    // word would stand where the value belongs.
    args.insert(args.begin(), "--json");
    Result r = runCheck(tree.Dir(), args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.err, c.message);
    // The message without the program's name and the line end; none of them needs escaping.
    const std::string text = c.message.substr(17, c.message.size() - 18);
    // "pocketron-check: " is 17 characters long; the 18 taken off the length are those and the
    // line end.
    EXPECT_EQ(joined(r.lines), "{\"error\":\"" + text + "\"}\n");
  }
  Result help = runCheck(tree.Dir(), {"--help"});
  EXPECT_EQ(help.status, 0);
  ASSERT_FALSE(help.lines.empty());
  // Help goes to standard output with status 0, unlike the refusals above. Only the beginning is
  // fixed, so the options may be described anew without changing this test.
  EXPECT_TRUE(help.lines[0].starts_with("usage: pocketron-check")) << help.lines[0];
  // Options may come in any order, with their value after "=" or as the next word.
  Result ok = runCheck(tree.Dir(), {"--menu=Menu", "--json", "--skin", "dark"});
  EXPECT_EQ(ok.status, 0) << ok.err;
}

// The JSON, read by Python's own parser, holds exactly the findings of the lines, in their order.
TEST(Check, JsonReadBackGivesTheSameFindingsAndCounts) {
  CheckTree tree;
  // A quote, a backslash, a tab and a line end, the characters that JSON must escape. Mode 0644
  // and the missing picture make sure there are findings with this name. The lines must escape the
  // line end as well, or one finding would fill two lines.
  tree.Script("Menu/10_Home/20_a\"b\\c\td\ne.sh", 0644);
  tree.Script(
      "Menu/10_Home/30_\xc3\x9c"
      "ber.sh",
      0644);
  // The byte FF is not valid UTF-8, which JSON text has to be. The reader expects it as U+00FF;
  // the plain lines keep the raw byte, so the two forms of this name are checked separately.
  tree.Script("Menu/10_Home/40_\xff.sh", 0644);
  // Replaces the base tree's good picture to get an error, so that all three severities can occur
  // and the status is 1.
  tree.Write("Menu/10_Home/Play.png", "broken");
  // esc turns control characters back into the form used by the plain lines, so both outputs can
  // be compared as text. Findings with U+00FF are checked by an assertion and not printed. The
  // three counts are recounted from the findings before they are printed; a failed assertion gives
  // a nonzero exit status.
  const std::string reader = R"PY(
import json, sys
d = json.load(sys.stdin)
def esc(s):
    return ''.join('\\n' if c == '\n' else '\\t' if c == '\t' else
                   '\\x%02X' % ord(c) if ord(c) < 32 or ord(c) == 127 else c for c in s)
latin = [f for f in d['findings'] if '\u00ff' in f['path']]
assert latin and all(f['path'] == 'Menu/10_Home/40_\u00ff.sh' for f in latin), latin
for f in d['findings']:
    if f not in latin:
        print(esc(f['path']) + ': ' + f['severity'] + ': ' + esc(f['message']))
n = {s: sum(1 for f in d['findings'] if f['severity'] == s) for s in ('error', 'warning', 'note')}
assert (d['errors'], d['warnings'], d['notes']) == (n['error'], n['warning'], n['note']), d
print(d['errors'], d['warnings'], d['notes'])
)PY";
  tree.Write("read.py", reader);
  Result text = runCheck(tree.Dir(), {});
  Result json = runCheck(tree.Dir(), {"--json"});
  // The format does not influence the status; the line after it makes sure that both are the 1
  // expected for an error.
  EXPECT_EQ(json.status, text.status);
  EXPECT_EQ(text.status, 1);
  ASSERT_EQ(json.lines.size(), 1u) << joined(json.lines);
  // The line is written to a file and fed to the reader from there, so Python sees what the
  // checker printed and no shell quoting touches the odd characters.
  tree.Write("out.json", json.lines[0]);
  e2e::Process parse({"/bin/sh", "-c", "/usr/bin/python3 read.py < out.json"}, tree.Dir());
  EXPECT_EQ(parse.WaitExitCode(), 0) << parse.Stderr();
  parse.WaitOutputClosed();
  std::string expected;
  for (const std::string& line : text.lines) {
    // Leaves out the same findings that the reader does not print, and the summary, which the JSON
    // gives as counts.
    if (line.find('\xff') == std::string::npos && line != text.lines.back())
      expected += line + "\n";
  }
  // Counted over all lines, those with the byte FF included, because the totals in the JSON cover
  // them too. Each comparison adds 1 or 0; the summary has no ": error: " in it and adds nothing.
  int64_t errors = 0, warnings = 0, notes = 0;
  for (const std::string& line : text.lines) {
    errors += line.find(": error: ") != std::string::npos;
    warnings += line.find(": warning: ") != std::string::npos;
    notes += line.find(": note: ") != std::string::npos;
  }
  expected +=
      std::to_string(errors) + " " + std::to_string(warnings) + " " + std::to_string(notes) + "\n";
  EXPECT_EQ(parse.Stdout(), expected);
  // Guards the test itself: with no error planted, an error count of 0 on both sides would agree
  // without proving anything.
  EXPECT_GE(errors, 1);
}

}  // namespace
