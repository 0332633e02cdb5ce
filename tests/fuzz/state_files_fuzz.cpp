// The state folder's files as the shell and the checker read them: the first byte chooses the
// file (the place, the favourites, the recent list, the run marker), the rest is its text. What
// the reader accepts is exactly what the writer makes of it again; what it refuses is told and
// leaves nothing; any bytes as a name come back from their escaped line.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "programs/state_files.h"

namespace {

using programs::EntryList;

void entryList(EntryList list, const std::string& text) {
  std::vector<std::string> entries{"left over"};
  std::string problem;
  if (!programs::ParseEntryList(list, text, entries, problem)) {
    FUZZ_CHECK(!problem.empty() && entries.empty());
    return;
  }
  FUZZ_CHECK(problem.empty());
  FUZZ_CHECK(programs::EntryListText(list, entries) == text);
  FUZZ_CHECK(list != EntryList::Running || entries.size() <= 1);
  std::set<std::string> seen;
  for (const std::string& entry : entries) {
    FUZZ_CHECK(!entry.empty() && seen.insert(entry).second);
    // No entry leads out of the menu folder.
    FUZZ_CHECK(entry.front() == '/' ||
               (entry != ".." && !entry.starts_with("../") &&
                entry.find("/../") == std::string::npos && !entry.ends_with("/..")));
  }
}

void place(const std::string& text) {
  programs::SavedPath path{{"left over", 1}};
  std::string problem;
  if (!programs::ParseState(text, path, problem)) {
    FUZZ_CHECK(!problem.empty() && path.empty());
    return;
  }
  // Numbers may be written with leading zeros: the text it writes back reads the same.
  programs::SavedPath again;
  FUZZ_CHECK(programs::ParseState(programs::StateText(path), again, problem));
  FUZZ_CHECK(again == path);
  for (const programs::SavedPage& page : path) {
    FUZZ_CHECK(!page.folder.empty() && page.folder.find('/') == std::string::npos);
    FUZZ_CHECK(page.chosen >= 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0:
      place(text);
      break;
    case 1:
      entryList(EntryList::Favourites, text);
      break;
    case 2:
      entryList(EntryList::Recent, text);
      break;
    default:
      entryList(EntryList::Running, text);
      break;
  }
  // Any bytes as a name: one line of text without control bytes, read back as they were.
  const std::string line = programs::EscapeName(text);
  for (char c : line) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
  std::string name;
  FUZZ_CHECK(programs::UnescapeName(line, name) && name == text);
  return 0;
}
