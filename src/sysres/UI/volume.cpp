#include "sysres/UI/volume.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include "sysres/platform/process.h"
#include "vexilo/worker/worker.h"

namespace sysres::UI {

namespace {

std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const auto& w : words) {
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

std::string_view trimLeft(std::string_view line) {
  size_t i = line.find_first_not_of(" \t");
  return i == std::string_view::npos ? std::string_view{} : line.substr(i);
}

// The first run of digits directly followed by '%'; false when the line has none (or the
// number does not fit).
bool firstPercentage(std::string_view line, int64_t& value) {
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] < '0' || line[i] > '9') {
      ++i;
      continue;
    }
    size_t start = i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
    // Digits without a '%' are passed over: in "Playback 42 [64%]" the run 42 is skipped and 64 is
    // returned.
    if (i < line.size() && line[i] == '%') {
      auto [ptr, ec] = std::from_chars(line.data() + start, line.data() + i, value);
      // A number too large for int64_t ends the search with false, even if another percentage
      // follows.
      return ec == std::errc{} && ptr == line.data() + i;
    }
  }
  return false;
}

bool qualifies(Mixer mixer, std::string_view line) {
  // Matching at the line start keeps out a line such as "Base Volume: 100%".
  if (mixer == Mixer::Pactl) return line.starts_with("Volume:");
  return line.find("Playback") != std::string_view::npos &&
         line.find('%') != std::string_view::npos;
}

// The mixer runs in the C locale, so that it prints its untranslated texts and the line rules
// above hold.
platform::StartedCommand start(const std::vector<std::string>& argv) {
  return platform::StartCommand(argv, {"LANG=C", "LC_ALL=C"}, kCommandDeadline,
                                kCommandOutputLimit);
}

VolumeReply replyOf(Mixer mixer, const std::vector<std::string>& argv,
                    const platform::CommandOutput& r) {
  if (!r) {
    return VolumeReply::Failure("failed to execute \"" + joined(argv) + "\" (" + r.Error() + ")");
  }
  return ParseVolume(mixer, r.Value);
}

}  // namespace

Mixer DetectMixer() {
  return platform::OnSearchPath("pactl") ? Mixer::Pactl : Mixer::Amixer;
}

Mixer ProgramMixer() {
  // The static is initialised on the first call, so later changes to PATH have no effect here.
  static const Mixer mixer = DetectMixer();
  return mixer;
}

std::vector<std::string> MixerCommand(Mixer mixer) {
  if (mixer == Mixer::Pactl) return {"pactl", "list", "sinks"};
  return {"amixer", "get", "Master"};
}

VolumeReply ParseVolume(Mixer mixer, const std::string& output) {
  std::string_view rest(output);
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string_view line = trimLeft(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    if (!qualifies(mixer, line)) continue;
    // The first qualifying line decides, even when it holds no percentage.
    int64_t volume = 0;
    if (firstPercentage(line, volume)) return volume;
    break;
  }
  return VolumeReply::Failure("no volume found");
}

VolumeReply QueryVolume(Mixer mixer) {
  std::vector<std::string> argv = MixerCommand(mixer);
  return replyOf(mixer, argv, platform::FinishCommand(start(argv)));
}

int64_t SteppedVolume(int64_t current, int64_t delta) {
  if (delta >= 0) return current >= 100 ? current : std::min<int64_t>(current + delta, 100);
  return std::max<int64_t>(current + delta, 0);
}

std::vector<std::string> SetVolumeCommand(Mixer mixer, int64_t percent) {
  const std::string level = std::to_string(percent) + "%";
  if (mixer == Mixer::Pactl) return {"pactl", "set-sink-volume", "@DEFAULT_SINK@", level};
  return {"amixer", "set", "Master", level};
}

VolumeReply StepVolume(Mixer mixer, int64_t delta) {
  VolumeReply now = QueryVolume(mixer);
  if (!now) return now;
  const int64_t want = SteppedVolume(now.Value, delta);
  if (want == now.Value) return now;
  std::vector<std::string> argv = SetVolumeCommand(mixer, want);
  const platform::CommandOutput set = platform::FinishCommand(start(argv));
  if (!set) {
    return VolumeReply::Failure("failed to execute \"" + joined(argv) + "\" (" + set.Error() + ")");
  }
  return QueryVolume(mixer);
}

namespace {

// The query PrefetchVolume began, until GetVolume takes its answer.
vexilo::worker::Worker<VolumeReply>& prefetch() {
  static vexilo::worker::Worker<VolumeReply> worker;
  return worker;
}

}  // namespace

VolumeReply GetVolume() {
  std::optional<VolumeReply> prefetched;
  prefetch().Await([&prefetched](VolumeReply reply) { prefetched = std::move(reply); });
  return prefetched ? std::move(*prefetched) : QueryVolume(ProgramMixer());
}

void PrefetchVolume() {
  prefetch().Start([] {
    // The command is started here, which reads the environment; only waiting for its answer
    // goes to the helper, so the program may change its environment meanwhile (SDL's start
    // does).
    const Mixer mixer = ProgramMixer();
    std::vector<std::string> argv = MixerCommand(mixer);
    platform::StartedCommand started = start(argv);
    return [mixer, argv = std::move(argv), started = std::move(started)] {
      return replyOf(mixer, argv, platform::FinishCommand(started));
    };
  });
}

}  // namespace sysres::UI
