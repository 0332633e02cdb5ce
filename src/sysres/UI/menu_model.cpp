#include "sysres/UI/menu_model.h"

#include <sys/vfs.h>

#include <algorithm>
#include <cctype>

#include "sysres/UI/constants.h"
#include "sysres/UI/menu_check.h"
#include "sysres/platform/files.h"
#include "sysres/platform/pictures.h"
#include "sysres/problems.h"
#include "vexilo/log/log.h"

namespace sysres::UI {

namespace {

// The names in a directory, sorted byte by byte; one that cannot be listed is reported (the
// launcher stops there) and read as empty.
platform::DirListing listDirKinds(const std::string& path, ProblemSink& problems) {
  platform::DirListing listing = platform::ListDir(path);
  if (!listing) {
    problems.Report({path, Severity::Error,
                     "cannot be listed (" + listing.Error() +
                         "): " + (problems.Checking() ? "the launcher stops here; " : "") +
                         "nothing in it is shown",
                     Stop::Abort, listing.Error()});
  }
  return listing;
}

std::string toLower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// What a sub-folder's own files make it, from one listing: a function package (a
// non-directory entry whose name ends with "plugin.config"), a list folder (a list.cfg that is
// no directory).
struct FolderMarks {
  bool Plugin = false;
  bool List = false;
};
FolderMarks folderMarks(const std::string& dir, ProblemSink& problems) {
  FolderMarks marks;
  // Where a failure stops the program, a folder that cannot be listed is taken for a plain
  // sub-menu: reading it then stops with the same error, after its icon has written where its
  // picture was looked for, in the order the menu's lines have always come in.
  platform::DirListing listing =
      problems.Stops() ? platform::ListDir(dir) : listDirKinds(dir, problems);
  for (const std::string& name : listing.Value.Names) {
    const bool plugin = name.ends_with(plugin_flag);
    const bool list = name == kListConfigName;
    if ((plugin && !marks.Plugin) || (list && !marks.List)) {
      if (platform::IsDirectory(dir + "/" + name)) continue;
      marks.Plugin = marks.Plugin || plugin;
      marks.List = marks.List || list;
    }
  }
  return marks;
}

// A menu folder as the reader goes through it. What the listing says of a name that is not a
// link answers the questions about it that would otherwise each take a status query (is it a
// folder, a file, is there a picture of that name); the folder's real path and where its
// pictures are looked up are each found once. Every answer is the one the plain query would
// give.
}  // namespace

struct MenuListing {
  MenuListing(const std::string& dir, std::vector<std::string> names,
              std::vector<platform::EntryKind> types)
      : Path(dir), Names(std::move(names)), Pictures(dir), types_(std::move(types)) {}

  std::string Path;
  std::vector<std::string> Names;
  MenuPictureFolder Pictures;

  // The kind the listing gives, Unknown when it gives none or the name is a link.
  platform::EntryKind Kind(const std::string& name) const {
    const platform::EntryKind* kind = find(name);
    if (kind == nullptr || *kind == platform::EntryKind::Link) return platform::EntryKind::Unknown;
    return *kind;
  }
  bool IsDirectory(const std::string& name) const {
    const platform::EntryKind kind = Kind(name);
    return kind == platform::EntryKind::Unknown ? platform::IsDirectory(Path + "/" + name)
                                                : kind == platform::EntryKind::Directory;
  }
  bool IsAFile(const std::string& name) const {
    const platform::EntryKind kind = Kind(name);
    return kind == platform::EntryKind::Unknown ? platform::IsAFile(Path + "/" + name)
                                                : kind == platform::EntryKind::File;
  }
  // Whether a file of the path exists, for a picture looked up as Pictures.Path(name).
  bool PictureExists(const std::string& path, const std::string& name) const {
    if (!Pictures.IsOwn(path, name)) return platform::FileExists(path);
    const platform::EntryKind* kind = find(name);
    if (kind == nullptr) return false;
    return *kind == platform::EntryKind::Link || *kind == platform::EntryKind::Unknown
               ? platform::FileExists(path)
               : true;
  }
  // The entry's path with every link resolved: below the folder's own real path when the
  // entry is not a link.
  std::string RealPath(const std::string& name) {
    if (Kind(name) == platform::EntryKind::Unknown) return platform::RealPath(Path + "/" + name);
    if (!real_) real_ = platform::RealPath(Path);
    return real_->empty() ? platform::RealPath(Path + "/" + name) : *real_ + "/" + name;
  }
  // The entry lies on a file system without permission bits: one that is not a link lies on
  // its folder's, which is asked once.
  bool OnCardWithoutModes(const std::string& name) {
    if (Kind(name) == platform::EntryKind::Unknown) {
      return sysres::UI::OnCardWithoutModes(Path + "/" + name);
    }
    if (!card_) card_ = sysres::UI::OnCardWithoutModes(Path);
    return *card_;
  }
  // Looks the entry's picture up: Picture is the menu picture of that name when it exists
  // (queued to be decoded ahead), else empty.
  void FindPicture(MenuEntry& entry, const std::string& picture) {
    entry.PictureLookedUp = Pictures.Path(picture);
    if (PictureExists(entry.PictureLookedUp, picture)) {
      entry.Picture = entry.PictureLookedUp;
      platform::QueuePicture(entry.Picture);
    }
  }

 private:
  // The listing's kind of the name, found in the sorted names (a folder of tens of thousands
  // of names is read in parts, and would otherwise be tabled whole first); null for none.
  const platform::EntryKind* find(const std::string& name) const {
    const auto it = std::lower_bound(Names.begin(), Names.end(), name);
    const auto i = static_cast<size_t>(it - Names.begin());
    if (it == Names.end() || *it != name || i >= types_.size()) return nullptr;
    return &types_[i];
  }

  std::vector<platform::EntryKind> types_;  // by the index of the name
  std::optional<std::string> real_;
  std::optional<bool> card_;
};

MenuDescent::Step::Step(MenuDescent& descent, const std::string& dir) : descent_(descent) {
  if (auto id = platform::FileIdentity(dir)) {
    descent_.ids_.push_back(*id);
    pushed_ = true;
  }
}

MenuDescent::Step::~Step() {
  if (pushed_) descent_.ids_.pop_back();
}

bool MenuDescent::Holds(const std::string& path) const {
  auto id = platform::FileIdentity(path);
  return id && std::find(ids_.begin(), ids_.end(), *id) != ids_.end();
}

std::string MenuDisplayName(const std::string& name) {
  const size_t first = name.find('_');
  if (first == std::string::npos) return name;
  const size_t second = name.find('_', first + 1);
  return name.substr(first + 1,
                     second == std::string::npos ? std::string::npos : second - first - 1);
}

bool HoldsFlag(const std::string& dir, const std::string& flag, ProblemSink& problems) {
  for (const std::string& name : listDirKinds(dir, problems).Value.Names) {
    if (name.ends_with(flag) && !platform::IsDirectory(dir + "/" + name)) return true;
  }
  return false;
}

bool OnCardWithoutModes(const std::string& path) {
  struct statfs fs {};
  if (::statfs(path.c_str(), &fs) != 0) return false;
  // The kernel's numbers for vfat/msdos and exfat.
  constexpr long kMsdos = 0x4d44;
  constexpr long kExfat = 0x2011BAB0;
  return static_cast<long>(fs.f_type) == kMsdos || static_cast<long>(fs.f_type) == kExfat;
}

bool MenuReader::Read(MenuFolder& folder, const std::function<void(MenuEntry&)>& onEntry,
                      size_t most) {
  const std::string& path = folder.Path;
  const int64_t depth = folder.Depth;
  ProblemSink& problems = Given(options_.Problems);
  if (folder.Unread == nullptr) {
    if (!platform::FileExists(path) && !platform::IsDirectory(path)) return false;
    platform::DirListing listing = listDirKinds(path, problems);
    folder.Unread = std::make_shared<MenuListing>(path, std::move(listing.Value.Names),
                                                  std::move(listing.Value.Types));
    folder.NextName = 0;
    if (descent_.Depth() == 0) menuRoot_ = platform::RealPath(path);
    folder.Read = true;
  }
  // Held here: the last name read lets go of the folder's own hold.
  const std::shared_ptr<MenuListing> holding = folder.Unread;
  MenuListing& read = *holding;
  MenuDescent::Step step(descent_, path);
  size_t added = 0;

  while (folder.NextName < read.Names.size()) {
    if (added == most) return true;
    const std::string& name = read.Names[folder.NextName++];
    const std::string full = path + "/" + name;
    if (!read.IsDirectory(name)) {
      if (depth > 0 && read.IsAFile(name) && toLower(name).ends_with(IconExt)) {
        MenuEntry& entry = folder.Entries.emplace_back();
        entry.Kind = MenuEntryKind::Script;
        entry.Name = name;
        entry.Path = full;
        entry.Shown = MenuDisplayName(name);
        entry.Caption = entry.Shown.substr(0, entry.Shown.find('.'));
        entry.Runs = full;
        // A link that leads out of the menu tree must not make the file it names executable;
        // the entry stays, with its mode as it is. A checker changes nothing on disk at all.
        const std::string real = read.RealPath(name);
        if (!real.empty() && !menuRoot_.empty() && !real.starts_with(menuRoot_ + "/")) {
          if (problems.Stops()) {
            vexilo::log::Println("not made executable: " + full +
                                 " leads out of the menu tree (to " + real + ")");
          } else {
            problems.Report(full, Severity::Warning,
                            "leads out of the menu tree (to " + real +
                                "): not made executable, its mode is left alone");
          }
        } else if (!problems.Checking() &&
                   !(options_.KeepModesOnCards && read.OnCardWithoutModes(name))) {
          platform::MakeExecutable(full);
        }
        read.FindPicture(entry, MenuPictureName(entry.Shown, true));
        ++added;
        onEntry(entry);
      } else {
        folder.Skipped.push_back(name);
      }
      continue;
    }
    // A directory already on the way down from "Menu" would be read without end.
    if (descent_.Holds(full)) {
      vexilo::log::Println("skip " + full + ": it leads back to a directory above it");
      problems.Report(full, Severity::Warning,
                      "a symbolic link back to a folder above it: not read again, and not shown");
      continue;
    }
    MenuEntry& entry = folder.Entries.emplace_back();
    entry.Name = name;
    entry.Path = full;
    entry.Shown = MenuDisplayName(name);
    entry.Caption = entry.Shown;
    entry.Kind = MenuEntryKind::Folder;
    if (depth > 0) {
      read.FindPicture(entry, MenuPictureName(entry.Shown, false));
      const FolderMarks marks = folderMarks(full, problems);
      if (marks.Plugin) {
        entry.Kind = MenuEntryKind::Function;
        entry.Runs = name;
      } else if (options_.ListFolders && marks.List) {
        entry.Kind = MenuEntryKind::ListFolder;
      }
    }
    if (entry.Kind != MenuEntryKind::Function) {
      entry.Contents = std::make_unique<MenuFolder>();
      entry.Contents->Path = full;
      entry.Contents->Shown = entry.Shown;
      entry.Contents->Depth = depth + 1;
    }
    ++added;
    onEntry(entry);
  }
  folder.Unread.reset();
  return false;
}

}  // namespace sysres::UI
