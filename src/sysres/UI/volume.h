#pragma once
// The system volume query: asks the mixer command (pactl, else amixer) for the current
// playback volume in percent.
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

}  // namespace sysres::UI
