// The favourite key's write beside its peers, on this machine's disk: the shell's toggle (the
// whole list written to a temporary file, synced, renamed over the old one, the folder synced),
// the peer a careful programmer would write for the same bytes with the least work (the file
// rewritten in place and synced), and one fsync of an already written file alone.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/kept_lists.h"
#include "shell/state.h"

namespace {

// A folder of the disk the state lives on (the build tree), removed at the end.
struct Folder {
  std::string path;
  Folder() {
    std::string pattern = std::string(BUILD_DIR) + "/bench-favourites-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// n favourites of typical length already kept.
void fill(shell::KeptLists& lists, int n) {
  std::string problem;
  for (int i = 0; i < n; ++i) {
    lists.ToggleFavourite("/media/card/GBA/Game number " + std::to_string(i) + ".gba", problem);
  }
}

void BM_ToggleFavourite(benchmark::State& state) {
  Folder folder;
  shell::KeptLists lists(folder.path);
  fill(lists, static_cast<int>(state.range(0)));
  std::string problem;
  for (auto _ : state) {
    if (!lists.ToggleFavourite("10_Home/20_Snake.sh", problem)) state.SkipWithError("write");
  }
}
BENCHMARK(BM_ToggleFavourite)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same bytes written over the file in place, then synced: a crash between the two can
// leave half a file, which the shell's writer never does.
void BM_PeerRewriteInPlace(benchmark::State& state) {
  Folder folder;
  shell::KeptLists lists("");
  fill(lists, static_cast<int>(state.range(0)));
  std::vector<std::string> with = lists.Favourites(), without = with;
  with.push_back("10_Home/20_Snake.sh");
  const std::string texts[2] = {shell::EntryListText(shell::EntryList::Favourites, with),
                                shell::EntryListText(shell::EntryList::Favourites, without)};
  const std::string file = folder.path + "/favourites";
  size_t i = 0;
  for (auto _ : state) {
    const std::string& text = texts[i++ % 2];
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
        ::fsync(fd) != 0) {
      state.SkipWithError("write");
    }
    if (fd >= 0) ::close(fd);
  }
  // The same bytes as the shell's writer gives.
  std::string problem;
  shell::WriteStateFile(folder.path + "/check", texts[(i + 1) % 2], problem);
  std::ifstream a(file, std::ios::binary), b(folder.path + "/check", std::ios::binary);
  if (std::string(std::istreambuf_iterator<char>(a), {}) !=
      std::string(std::istreambuf_iterator<char>(b), {})) {
    state.SkipWithError("the peer wrote other bytes");
  }
}
BENCHMARK(BM_PeerRewriteInPlace)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

// What one sync costs on its own: a small file already written, synced again after a change.
void BM_SyncAlone(benchmark::State& state) {
  Folder folder;
  const std::string file = folder.path + "/f";
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  char byte = 'a';
  for (auto _ : state) {
    if (::pwrite(fd, &byte, 1, 0) != 1 || ::fsync(fd) != 0) state.SkipWithError("sync");
    ++byte;
  }
  ::close(fd);
}
BENCHMARK(BM_SyncAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
