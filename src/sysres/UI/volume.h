#pragma once
// The system volume: asks the mixer command (pactl, else amixer) for the current playback
// volume in percent, and steps it.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vexilo/result/result.h"

namespace sysres::UI {

// Which mixer command answers the query.
enum class Mixer { Pactl, Amixer };

// The answer of one query: the volume in percent, or the error text.
using VolumeReply = vexilo::Result<int64_t>;

// Pactl when a program "pactl" is found on the search path now, else Amixer.
Mixer DetectMixer();
// The mixer chosen once for the whole program (DetectMixer on the first call).
Mixer ProgramMixer();
// The command line of a query: "pactl list sinks" or "amixer get Master".
std::vector<std::string> MixerCommand(Mixer mixer);

// Finds the volume in a mixer's standard output: the first qualifying line (left spaces and
// tabs ignored; pactl: begins with "Volume:", amixer: holds both "Playback" and "%"), and in
// it the first run of digits followed by "%". Error "no volume found" otherwise.
VolumeReply ParseVolume(Mixer mixer, const std::string& output);

// How long a mixer command may run, and how much it may print, before it counts as failed
// (killed with everything it started, and reaped).
inline constexpr std::chrono::seconds kCommandDeadline{2};
inline constexpr size_t kCommandOutputLimit = size_t{1} << 20;

// Runs the mixer's command (no shell; the process's environment plus LANG=C and LC_ALL=C)
// and parses its standard output. A command still running at the deadline, or printing more
// than the limit, fails ("timed out after 2 s", "output too large (more than 1 MiB)").
VolumeReply QueryVolume(Mixer mixer);
// QueryVolume with the program's mixer; the answer of a query that PrefetchVolume began when
// one waits.
VolumeReply GetVolume();
// Starts GetVolume's command and waits for its answer on a helper thread (which reads no
// environment), so that a program's first question about the volume (the title bar's, at
// start-up) is answered by a command that ran while SDL started. The next GetVolume waits for
// that answer; later ones ask again.
void PrefetchVolume();

// One press of Vol- or Vol+: the volume's step in percent.
inline constexpr int64_t kVolumeStep = 5;

// The level a step of delta percent leads to from current: never below 0, and never raised
// past 100 (a level the mixer was set above 100 is left there by a step up, and lowered by a
// step down).
int64_t SteppedVolume(int64_t current, int64_t delta);
// The command line that sets the default output's volume to percent:
// "pactl set-sink-volume @DEFAULT_SINK@ <percent>%" or "amixer set Master <percent>%".
std::vector<std::string> SetVolumeCommand(Mixer mixer, int64_t percent);
// Steps the volume by delta percent: asks the level (QueryVolume), sets the stepped one and
// asks again, each command under QueryVolume's deadline and output limit. The answer is the
// level the mixer reports afterwards, or the first failure.
VolumeReply StepVolume(Mixer mixer, int64_t delta);

}  // namespace sysres::UI
