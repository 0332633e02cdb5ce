// CmdClean: whatever the text, /bin/sh reads the escaped result as exactly one word, equal to
// the text. Each input runs a real /bin/sh.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "sysres/UI/main_screen.h"

extern char** environ;

namespace {

// The shell's standard output for the script.
std::string runSh(const std::string& script) {
  int out[2];
  FUZZ_CHECK(pipe(out) == 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  const char* argv[] = {"/bin/sh", "-c", script.c_str(), nullptr};
  pid_t pid = -1;
  FUZZ_CHECK(posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ) ==
             0);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  // libFuzzer's timer signal may interrupt the reads and the wait: try again then.
  std::string text;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n > 0) {
      text.append(buf, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // A file name is never empty and holds no NUL byte (nor could an argument of /bin/sh).
  if (text.empty() || text.find('\0') != std::string::npos) return 0;
  const std::string word = sysres::UI::CmdClean(text);
  const std::string got = runSh("set -- " + word + "\nprintf '%s|%s' \"$#\" \"$1\"");
  if (got != "1|" + text) {
    std::fprintf(stderr, "CmdClean gave [%s]; sh read back [%s]\n", word.c_str(), got.c_str());
    FUZZ_CHECK(got == "1|" + text);
  }
  return 0;
}
