#include "sysres/UI/fonts.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "sysres/problems.h"
#include "vexilo/datadir/datadir.h"
#include "vexilo/file/file.h"
#include "vexilo/font/font.h"
#include "vexilo/log/log.h"
#include "vexilo/worker/worker.h"

namespace sysres::UI {

struct FontFile {
  std::string path;
  vexilo::file::Fd fd;
  // Where a size that fails on first use is reported (the launcher stops there); the default
  // skin's file of the family (fallback, when it is another file) is tried at that size.
  ProblemSink* problems = nullptr;
  std::string fallback;
};

FontTable Fonts;

FontTable::FontTable() = default;

FontTable::~FontTable() {
  for (TTF_Font* font : owned_) vexilo::font::Close(font);
}

FontTable::const_iterator FontTable::find(const std::string& name) const {
  AwaitFonts();
  std::lock_guard<std::mutex> hold(lock_);
  auto it = fonts_.find(name);
  if (it != fonts_.end()) openWaiting(it);
  return it;
}

FontTable::const_iterator FontTable::begin() const {
  AwaitFonts();
  std::lock_guard<std::mutex> hold(lock_);
  for (auto it = fonts_.begin(); it != fonts_.end(); ++it) openWaiting(it);
  return fonts_.begin();
}

FontTable::const_iterator FontTable::end() const {
  return fonts_.end();
}

size_t FontTable::size() const {
  AwaitFonts();
  return fonts_.size();
}

void FontTable::clear() {
  fonts_.clear();
  waiting_.clear();
}

void FontTable::HoldLibrary() {
  if (!library_) library_.emplace();
}

void FontTable::Set(const std::string& name, TTF_Font* font) {
  if (font != nullptr) owned_.push_back(font);
  fonts_[name] = font;
  waiting_.erase(name);
}

void FontTable::Defer(const std::string& name, const FontFile* file, int64_t size) {
  fonts_[name] = nullptr;
  waiting_[name] = Waiting{file, size};
}

FontFile* FontTable::Keep(std::unique_ptr<FontFile> file) {
  files_.push_back(std::move(file));
  return files_.back().get();
}

namespace {

// "size 12", "sizes 12-40", "sizes 10, 12-14".
std::string sizesText(const std::vector<int64_t>& sizes) {
  std::string text;
  for (size_t i = 0; i < sizes.size();) {
    size_t j = i;
    while (j + 1 < sizes.size() && sizes[j + 1] == sizes[j] + 1) ++j;
    if (!text.empty()) text += ", ";
    text += std::to_string(sizes[i]);
    if (j > i) text += "-" + std::to_string(sizes[j]);
    i = j + 1;
  }
  return (sizes.size() == 1 ? "size " : "sizes ") + text;
}

// used: the file opened in path's place ("" for none); defaultCopy: it is the default skin's
// copy of the same file, and is named so.
Problem failure(const std::string& path, const std::string& file, const std::vector<int64_t>& sizes,
                const std::string& reason, const std::string& used, bool defaultCopy,
                bool checking) {
  // A checker says what launcher does with it too; pocketron-shell only what it does itself.
  std::string message = "cannot be opened at " + sizesText(sizes) + " (" + reason +
                        "): " + (checking ? "the launcher stops here; " : "");
  if (used.empty()) {
    message += "no font replaces it";
  } else if (defaultCopy) {
    message += "the default skin's " + file + " is used instead";
  } else {
    message += used + " is used instead";
  }
  return Problem{path, Severity::Error, message, Stop::Abort,
                 vexilo::log::Sprintf("Open font %s failed %s", path.c_str(), reason.c_str())};
}

// What opening the families came to: the problems to report, in order, to the sink, or the
// message of the stop when no font at all opened. Said by the thread that waits for the
// opening, so that a helper thread never writes.
struct Outcome {
  ProblemSink* sink = nullptr;
  std::vector<Problem> problems;
  std::string stop;
};

// The family's file opened once and kept; the font at the first size, or the reason.
vexilo::Result<TTF_Font*> openFile(const std::string& path, int64_t size, FontFile*& kept) {
  vexilo::Result<vexilo::file::Fd> opened = vexilo::file::OpenForStreams(path);
  if (!opened) return vexilo::Result<TTF_Font*>::Failure(opened.Error());
  vexilo::file::Fd fd = std::move(opened.Value);
  vexilo::Result<TTF_Font*> font = vexilo::font::OpenFontShared(fd.get(), path, size);
  if (!font) return font;
  // The family's other sizes read from it as long as the table.
  kept = Fonts.Keep(std::make_unique<FontFile>(FontFile{path, std::move(fd), nullptr, ""}));
  return font;
}

std::string nameOf(const FontFamily& family, int64_t size) {
  return vexilo::log::Sprintf(family.Pattern, static_cast<int>(size));
}

// The family's first size open from file, the others waiting on it.
void fill(const FontFamily& family, TTF_Font* first, const FontFile* file) {
  Fonts.Set(nameOf(family, family.From), first);
  for (int64_t size = family.From + 1; size <= family.To; ++size) {
    Fonts.Defer(nameOf(family, size), file, size);
  }
}

// What stands in for a family's own file in folder that cannot be opened, in order: the default
// skin's copy of it, the skin's other fonts, then the default skin's other fonts.
std::vector<std::string> replacements(const FontFamily& family, const std::string& folder,
                                      const std::string& defaultFolder) {
  const std::string own = folder + "/" + family.File;
  std::vector<std::string> files;
  auto add = [&](const std::string& file) {
    if (file != own && std::find(files.begin(), files.end(), file) == files.end())
      files.push_back(file);
  };
  add(defaultFolder + "/" + family.File);
  for (const FontFamily& f : FontFamilies()) add(folder + "/" + f.File);
  for (const FontFamily& f : FontFamilies()) add(defaultFolder + "/" + f.File);
  return files;
}

// One family, reporting a file that cannot be opened and trying the others in its place; false
// when no file at all opened for it. Every file tried is added to tried.
bool openReported(const FontFamily& family, const std::string& folder,
                  const std::string& defaultFolder, bool checking, Outcome& outcome,
                  std::vector<std::string>& tried) {
  auto note = [&tried](const std::string& file) {
    if (std::find(tried.begin(), tried.end(), file) == tried.end()) tried.push_back(file);
  };
  const std::string path = folder + "/" + family.File;
  const std::string fallback = defaultFolder + "/" + family.File;
  note(path);
  FontFile* file = nullptr;
  const vexilo::Result<TTF_Font*> own = openFile(path, family.From, file);
  TTF_Font* first = own.Value;
  if (first != nullptr) {
    file->problems = outcome.sink;
    file->fallback = fallback != path ? fallback : "";
    fill(family, first, file);
    return true;
  }
  // What cannot be opened at its first size cannot be opened at any.
  std::vector<int64_t> sizes;
  for (int64_t size = family.From; size <= family.To; ++size) sizes.push_back(size);
  std::string used;
  for (const std::string& other : replacements(family, folder, defaultFolder)) {
    note(other);
    first = openFile(other, family.From, file).Value;
    if (first != nullptr) {
      used = other;
      break;
    }
  }
  if (first != nullptr) {
    file->problems = outcome.sink;
    fill(family, first, file);
  } else {
    for (int64_t size = family.From; size <= family.To; ++size) {
      Fonts.Set(nameOf(family, size), nullptr);
    }
  }
  outcome.problems.push_back(
      failure(path, family.File, sizes, own.Error(), used, used == fallback, checking));
  return first != nullptr;
}

// Fills the table from the folder. With stops (the launcher's sink) the first file that cannot
// be opened is the last problem, and nothing replaces it; otherwise each is replaced.
// defaultFolder: the default skin's font folder, where reported problems fall back to; found
// by the caller, since finding it reads the environment.
void openAll(const std::string& folder, bool stops, bool checking, const std::string& defaultFolder,
             Outcome& outcome) {
  std::vector<std::string> tried;
  bool allOpened = true;
  for (const FontFamily& f : FontFamilies()) {
    const std::string path = folder + "/" + f.File;
    if (!stops) {
      allOpened = openReported(f, folder, defaultFolder, checking, outcome, tried) && allOpened;
      continue;
    }
    FontFile* file = nullptr;
    const vexilo::Result<TTF_Font*> first = openFile(path, f.From, file);
    if (!first) {
      outcome.problems.push_back(failure(path, f.File, {f.From}, first.Error(), "", false, false));
      return;
    }
    file->problems = outcome.sink;
    fill(f, first.Value, file);
  }
  // Only a program that reports its problems gets here with a family unopened: it goes on with
  // any font it could open, and stops only when there was none (a checker reports instead).
  // The stop names every file tried, so it is said once, without a line for each family.
  if (!allOpened && !checking) {
    std::string files;
    for (const std::string& file : tried) files += (files.empty() ? "" : ", ") + file;
    outcome.problems.clear();
    outcome.stop = "The shell cannot start: no font can be opened; tried " + files;
  }
}

// Without any font the shell has nothing to write its texts in: a stop for every program.
void settle(const Outcome& outcome) {
  for (const Problem& p : outcome.problems) Given(outcome.sink).Report(p);
  if (!outcome.stop.empty()) vexilo::log::Abort(outcome.stop);
}

// The opening that runs meanwhile, if one was started and not yet waited for.
vexilo::worker::Worker<Outcome>& opener() {
  static vexilo::worker::Worker<Outcome> worker;
  return worker;
}

}  // namespace

void AwaitFonts() {
  opener().Await([](const Outcome& outcome) { settle(outcome); });
}

void FontTable::openWaiting(Map::iterator entry) const {
  auto waiting = waiting_.find(entry->first);
  if (waiting == waiting_.end()) return;
  const FontFile& file = *waiting->second.file;
  const int64_t size = waiting->second.size;
  waiting_.erase(waiting);
  vexilo::Result<TTF_Font*> opened = vexilo::font::OpenFontShared(file.fd.get(), file.path, size);
  const std::string& error = opened.Error();
  TTF_Font* font = opened.Value;
  if (font == nullptr) {
    ProblemSink& problems = Given(file.problems);
    if (!file.fallback.empty()) font = vexilo::font::OpenFont(file.fallback, size).Value;
    const std::string name = file.path.substr(file.path.find_last_of('/') + 1);
    problems.Report(failure(file.path, name, {size}, error, font != nullptr ? file.fallback : "",
                            true, problems.Checking()));
  }
  if (font != nullptr) owned_.push_back(font);
  entry->second = font;
}

const std::vector<FontFamily>& FontFamilies() {
  static const std::vector<FontFamily> families{
      {"varela", "VarelaRound-Regular.ttf", "varela%d", 12, 40},
      {"veramono", "VeraMono.ttf", "veramono%d", 10, 25},
      {"noto", "NotoSansMono-Regular.ttf", "notosansmono%d", 10, 17},
      {"notocjk", "NotoSansCJK-Regular.ttf", "notosanscjk%d", 10, 17},
  };
  return families;
}

std::string FontFolder(const std::string& skin) {
  return vexilo::datadir::Find("skin/" + skin) + "/truetype";
}

void OpenFonts(const std::string& folder, ProblemSink& problems) {
  AwaitFonts();
  vexilo::font::Init();
  Fonts.HoldLibrary();
  Outcome outcome;
  outcome.sink = &problems;
  const bool stops = problems.Stops();
  openAll(folder, stops, problems.Checking(), stops ? "" : FontFolder("default"), outcome);
  settle(outcome);
}

void StartOpeningFonts(const std::string& folder, ProblemSink& problems) {
  AwaitFonts();
  vexilo::font::Init();
  Fonts.HoldLibrary();
  opener().Start([&folder, &problems] {
    ProblemSink* sink = &problems;
    const bool stops = problems.Stops();
    const bool checking = problems.Checking();
    // Read here: the environment may change while the thread runs (SDL's start sets a variable).
    const std::string defaultFolder = stops ? "" : FontFolder("default");
    return [folder, sink, stops, checking, defaultFolder] {
      Outcome outcome;
      outcome.sink = sink;
      openAll(folder, stops, checking, defaultFolder, outcome);
      // SDL keeps an error text per thread; a thread SDL did not start frees it itself.
      SDL_TLSCleanup();
      return outcome;
    };
  });
}

}  // namespace sysres::UI
