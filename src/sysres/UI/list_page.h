#pragma once
// The page of a list folder: the games of its games folder as rows between the bars, the
// chosen row highlighted and its picture beside the list, Up/Down one row, Left/Right by
// first-letter groups, Enter runs the game (or opens a sub-folder's list), A back, Menu home.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "sysres/UI/game_list.h"
#include "sysres/UI/list_rows.h"
#include "sysres/UI/page.h"
#include "sysres/problems.h"
#include "vexilo/surface/surface.h"

namespace sysres::UI {

class PictureLoader;

// What Enter on a game row runs: the run program executed directly with the game's absolute
// path as its one argument ("/bin/sh" first when the program lacks its execute bit).
struct GameLaunch {
  std::vector<std::string> Argv;
  std::string Dir;   // the list folder, absolute
  std::string Name;  // the game's shown name, for messages
  std::string Game;  // the game's absolute path, as the run event carries it
};

// The program list.cfg names, with the game as its argument: run directly when it may be
// executed, else as /bin/sh <run> <game> (a card without permission bits).
std::vector<std::string> GameArguments(const std::string& run, const std::string& game);

// What runs a game of the list folder: its list.cfg's program, in the list folder; Name is the
// game's file name.
GameLaunch LaunchOfGame(const std::string& listFolder, const std::string& game);

class ListPage : public Page {
 public:
  // folder: the list folder (holding list.cfg); title: its display name.
  ListPage(std::string folder, std::string title);
  ~ListPage() override;
  // Where the skin's list look reports what it cannot use; given by whoever makes the page.
  ProblemSink* Problems = nullptr;

  // Geometry on the canvas (320 x 195).
  static constexpr int64_t kRowHeight = kListRowHeight;
  static constexpr int64_t kRows = kListRows;
  static constexpr int64_t kTop = kListTop;
  static constexpr int64_t kPictureX = kListPictureX;
  static constexpr int64_t kPictureY = kListPictureY;
  static constexpr int64_t kPictureSide = kListPictureSide;

  // The layouts of a page of icons do nothing here: the rows are placed as they are drawn.
  void Adjust() override {}
  void AdjustHLeftAlign() override {}
  void AdjustSAutoLeftAlign() override {}
  void Draw() override;
  void KeyDown(const vexilo::event::Event& event) override;
  // The title: the folder's name and the chosen row's number of the total ("GBA 3/120").
  std::string GetName() const override;
  FootMsgs GetFootMsg() const override;
  void SetFootMsg(const FootMsgs& msgs) override;
  // Opens the list: read on first opening, read again when the folder has changed since.
  void OnLoadCb() override;

  // Chooses the game at the absolute path, the sub-folders on its way opened; false, the list as
  // it was, when the list (opened with OnLoadCb) holds no such game.
  bool ChooseGame(const std::string& game);
  // The chosen row's launch, when it is a game.
  std::optional<GameLaunch> ChosenLaunch() const;
  // A picture arrived for the chosen row since it was last drawn: takes it (redraw then).
  bool TakePicture();
  // Waits until the chosen row's picture is decided, and takes it.
  bool WaitPicture();

  // Where the list stands, for tests and the state file.
  size_t Row() const;
  size_t Count() const;
  const GameList* List() const;
  size_t Depth() const { return levels_.size(); }
  // The list folder, as the menu reader gave it.
  const std::string& ListFolder() const { return folder_; }
  const std::string& ConfigProblem() const { return configProblem_; }

  // Runs on the loader's thread when a picture has been decided (the live loop wakes itself).
  static std::function<void()>& PictureWake();

 private:
  struct Level {
    std::string Dir;    // the games folder of this level, as opened
    std::string Title;  // the folder's display name, or the sub-folder's
    std::shared_ptr<const GameList> Games;
    size_t Row = 0;
    size_t Top = 0;
  };
  // The folder's list, from memory when its modification time has not changed.
  std::shared_ptr<const GameList> listOf(const std::string& dir);
  void choose(size_t row);
  void wantPicture();
  std::string pictureKey() const;
  SDL_Surface* rowText(size_t row, bool chosen);
  void goHome();

  std::string folder_;
  std::string title_;
  std::string run_;
  std::vector<std::string> extensions_;
  std::string configProblem_;
  std::vector<Level> levels_;
  std::map<std::string, std::shared_ptr<const GameList>> read_;  // by folder
  std::unique_ptr<PictureLoader> pictures_;
  vexilo::SurfacePtr picture_;
  std::string pictureFor_;  // the key picture_ belongs to
  // The names of the rows drawn last, rendered: kept while they stay on the screen.
  std::unordered_map<uint64_t, vexilo::SurfacePtr> rowTexts_;
  const GameList* textsOf_ = nullptr;  // the list rowTexts_ belongs to
};

// The current page is a list page (or a page of kept entries) whose chosen picture has arrived:
// takes it. The live loop redraws then.
bool TakeListPicture(PageInterface* page);
// The current page is a list page (or a page of kept entries): waits for its chosen picture (the
// preview). True when one was taken.
bool WaitListPicture(PageInterface* page);

}  // namespace sysres::UI
