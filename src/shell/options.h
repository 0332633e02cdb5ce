#pragma once
// The command line of pocketron-shell. One parser for every option, so that a new option is a
// row of the table in options.cpp and a field here.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace shell {

struct BatteryOption {
  bool charging = false;
  int64_t level = 100;  // percent
};

struct Options {
  // The headless preview (--out): no display, bus, mixer, battery or state file (unless
  // --state names a folder to start from, which it only reads).
  bool preview = false;
  std::vector<std::string> keys;  // key names fed to the preview, in order
  std::string out;                // where the preview writes its pictures
  bool frames = false;            // the preview also writes every animation frame
  std::string clock;              // "HH:MM" shown instead of the local time; "" for the time
  std::optional<BatteryOption> battery;
  std::optional<int64_t> wifi;  // signal strength 0-100; nullopt (and --wifi off) for none
  std::optional<int64_t> volume;
  // The state folder the preview starts from (its place, favourites, recently played entries
  // and run marker, as the shell's own folder would give them); "" for none.
  std::string state;
  // The least time between two frames shown, in microseconds: 32 frames of a move take about
  // 250 ms. 0 shows frames as fast as they are drawn.
  int64_t frameBudgetUs = 7812;
  bool help = false;
  bool where = false;  // print the data places and which of them are in use
  bool trace = false;  // also print the toolkit's diagnostic lines, as launcher does
  // Every page laid out before the first picture; otherwise the pages it does not show are
  // laid out afterwards (each before it is first shown).
  bool eager = false;
  // The most memory the menu's pictures are kept in, in MiB: they are made as they come near
  // the screen and the least recently shown go first. With --eager every picture is kept.
  int64_t pictureMemoryMiB = 32;
  std::string skin;  // the skin folder below skin/; "" for the build's
  // The network daemon asked for the Wi-Fi state (nm, connman, iwd, wicd, none); "" for the
  // first found on the bus.
  std::string network;
  // Not an option: what the message box shows over the first picture (no Menu found); "" for
  // nothing.
  std::string notice;
  // Run again the entry that was running when the device lost power (the first start after a
  // boot); without it such an entry is only chosen.
  bool resume = false;
};

struct ParsedOptions {
  Options options;
  std::string error;  // the problem, naming the option; empty when the line is good
};

// Reads argv[1..argc-1]. Both "--name value" and "--name=value" are accepted.
ParsedOptions ParseOptions(int argc, const char* const* argv);

// The usage text, one option a line.
std::string Usage();

}  // namespace shell
