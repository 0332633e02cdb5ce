// The mixers' output parsers on any text: an answer is a percentage the text holds.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "sysres/UI/title_bar.h"
#include "sysres/UI/volume.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace sysres::UI;
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (Mixer mixer : {Mixer::Pactl, Mixer::Amixer}) {
    const VolumeReply reply = ParseVolume(mixer, text);
    if (!reply) {
      FUZZ_CHECK(reply.Error() == "no volume found");
      continue;
    }
    FUZZ_CHECK(reply.Value >= 0);
    FUZZ_CHECK(text.find(std::to_string(reply.Value) + "%") != std::string::npos);
    (void)SoundVolumeFrame(reply.Value);
  }
  return 0;
}
