#include "shell/quit.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <thread>

namespace shell {

namespace {

int signalPipe[2] = {-1, -1};
std::atomic<int> quitFd{-1};
std::atomic<bool> requested{false};
std::function<void()> wakeUp;

void onSignal(int sig) {
  const int saved = errno;
  const char byte = static_cast<char>(sig);
  // Async-signal-safe: a write to a non-blocking pipe; a full pipe already holds a request.
  [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &byte, 1);
  errno = saved;
}

void markRequested() {
  if (requested.exchange(true)) return;
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t n = ::write(quitFd.load(), &one, sizeof one);
  if (wakeUp) wakeUp();
}

}  // namespace

void InstallQuitSignals(std::function<void()> wake) {
  static bool installed = false;
  if (installed) return;
  installed = true;
  wakeUp = std::move(wake);
  ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK);
  // The reading end blocks: the watcher sleeps on it.
  ::fcntl(signalPipe[0], F_SETFL, 0);
  // Never read, so it stays readable once written.
  quitFd.store(::eventfd(0, EFD_CLOEXEC));
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
  // The watcher lasts as long as the process, so it is detached here, its one owner: it
  // sleeps on the pipe's reading end, which is never closed, and uses only what this file
  // keeps for the process's life (the pipe, the flags, the wake-up).
  std::thread([] {
    for (;;) {
      char byte = 0;
      ssize_t n = ::read(signalPipe[0], &byte, 1);
      if (n == 1) markRequested();
      if (n < 0 && errno != EINTR) return;
    }
  }).detach();
}

bool QuitRequested() {
  return requested.load();
}

int QuitFd() {
  return quitFd.load();
}

void RequestQuit() {
  if (quitFd.load() < 0) {
    requested.store(true);
    return;
  }
  markRequested();
}

}  // namespace shell
