#pragma once
// Small helpers the benchmark programs share.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "programs/startup.h"
#include "sysres/UI/ui.h"
#include "vexilo/display/display.h"
#include "vexilo/vexilo.h"

namespace benchsupport {

// The launcher's problem sink, which the benchmarks' shell objects are given.
inline programs::StopAtProblems& Problems() {
  static programs::StopAtProblems problems;
  return problems;
}

// The shell writes diagnostic lines on every draw; a benchmark sends them to /dev/null for its
// duration.
class QuietStdout {
 public:
  QuietStdout() {
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);
  }
  ~QuietStdout() {
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }
  QuietStdout(const QuietStdout&) = delete;
  QuietStdout& operator=(const QuietStdout&) = delete;

 private:
  int saved_;
};

// Everything written on standard output while it lives, kept in a temporary file; Text() gives
// it back (after flushing).
class CapturedStdout {
 public:
  CapturedStdout() : file_(std::tmpfile()) {
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    dup2(fileno(file_), STDOUT_FILENO);
  }
  ~CapturedStdout() {
    restore();
    std::fclose(file_);
  }
  CapturedStdout(const CapturedStdout&) = delete;
  CapturedStdout& operator=(const CapturedStdout&) = delete;

  std::string Text() {
    restore();
    std::string out;
    std::rewind(file_);
    for (int c; (c = std::fgetc(file_)) != EOF;) out += static_cast<char>(c);
    return out;
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
    saved_ = -1;
  }
  FILE* file_;
  int saved_ = -1;
};

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"), or -1.
inline int64_t StatusKiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::atoll(line.c_str() + field.size() + 1);
  }
  return -1;
}

// With POCKETRON_BENCH_ITERATIONS=n in the environment, the benchmark runs exactly n iterations
// (after its set-up): under an emulator that counts the instructions a program runs, a run of
// n + 1 iterations less a run of 1, over n, is one iteration's count (scripts/count-armhf.sh).
inline void CountedIterations(benchmark::internal::Benchmark* b) {
  if (const char* n = std::getenv("POCKETRON_BENCH_ITERATIONS")) b->Iterations(std::atoll(n));
}

// The set-up of a benchmark that runs the shell: SDL's dummy drivers unless the environment
// names others, the repository root as the runtime tree (skin, fonts, menu), the toolkit's and
// the shell's start-up, and a 320x240 window. False when the repository root cannot be entered.
inline bool StartShell() {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (chdir(REPO_ROOT) != 0) return false;
  vexilo::Startup();
  sysres::UI::Startup(Problems());
  vexilo::display::Init();
  vexilo::display::SetMode(320, 240, 0, 32);
  return true;
}

// The main() of a benchmark program that runs the shell: StartShell(), then `ready` (when
// given) for what the program's benchmarks all need, then the benchmarks asked for.
inline int ShellBenchMain(int argc, char** argv, void (*ready)() = nullptr) {
  if (!StartShell()) return 1;
  if (ready) ready();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace benchsupport
