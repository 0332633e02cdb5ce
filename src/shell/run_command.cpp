#include "shell/run_command.h"

#include <unistd.h>

#include <cstring>

#include "programs/places.h"
#include "sysres/UI/constants.h"
#include "sysres/UI/icon_item.h"
#include "sysres/UI/kept_page.h"
#include "sysres/UI/list_page.h"
#include "sysres/UI/main_screen.h"
#include "sysres/UI/page.h"

#include <optional>

namespace shell {

namespace {

std::string trimSpaces(const std::string& s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The path below the menu root: menu paths start with "Menu/", relative to the folder that
// holds the menu, or with that folder's full path; any other path is kept whole.
std::string belowMenu(const std::string& path) {
  const std::string home = programs::MenuHome();
  for (const std::string& root : {std::string("Menu/"), home + "/Menu/", std::string("./Menu/")}) {
    if (path.size() > root.size() && path.compare(0, root.size(), root) == 0) {
      return path.substr(root.size());
    }
  }
  return path;
}

}  // namespace

bool ShReadsAsWord(const std::string& text, const std::string& word) {
  // Unescaped, these end a word, start an expansion, a quote, a redirection, a comment or a
  // pattern, or make the word an assignment or a reserved word.
  static const char* const kSpecial = " \t\n|&;<>()$`\\\"'*?[]#~=%{}!^";
  std::string read;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\') {
      if (i + 1 == text.size()) return false;
      const char next = text[++i];
      if (next != '\n') read += next;  // a backslash and a line feed: a line continuation
      continue;
    }
    if (std::strchr(kSpecial, c) != nullptr) return false;
    read += c;
  }
  return !read.empty() && read == word;
}

std::string ShQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

namespace {

// A list's game: its list's program with the game's path, in the list folder.
RunRequest gameRequest(const sysres::UI::GameLaunch& launch) {
  RunRequest request;
  for (const std::string& arg : launch.Argv) {
    request.text += (request.text.empty() ? "" : " ") + ShQuote(arg);
  }
  request.entry = belowMenu(launch.Dir);
  request.name = launch.Name;
  request.argv = launch.Argv;
  request.dir = launch.Dir;
  return request;
}

// A menu script at path, its run event's message being message.
RunRequest scriptRequest(const std::string& message, const std::string& path,
                         const std::string& name) {
  RunRequest request;
  request.text = ShReadsAsWord(message, path) ? message : ShQuote(path);
  // Without its execute bit (a FAT or exFAT card, where it cannot be given one) the script is
  // read by sh.
  if (::access(path.c_str(), X_OK) != 0 && ::access(path.c_str(), R_OK) == 0) {
    request.text = "/bin/sh " + ShQuote(path);
  }
  request.entry = belowMenu(path);
  request.name = name;
  return request;
}

}  // namespace

RunRequest RequestFor(const std::string& message, const sysres::UI::MainScreen& screen) {
  namespace UI = sysres::UI;
  // The run event comes from the chosen script of the current page: the page that posted it
  // is still shown and its choice has not moved (input is paused meanwhile).
  const UI::PageInterface* page = screen.CurrentPage;
  if (const auto* list = dynamic_cast<const UI::ListPage*>(page); list != nullptr) {
    if (const std::optional<UI::GameLaunch> launch = list->ChosenLaunch();
        launch && UI::CmdClean(trimSpaces(launch->Game)) == message) {
      return gameRequest(*launch);
    }
  }
  // A favourite or a recently played entry runs as from its own page.
  if (const auto* kept = dynamic_cast<const UI::KeptPage*>(page); kept != nullptr) {
    if (const std::optional<UI::GameLaunch> launch = kept->ChosenLaunch();
        launch && UI::CmdClean(trimSpaces(launch->Game)) == message) {
      return gameRequest(*launch);
    }
    const UI::KeptEntry entry = UI::DescribeKept(screen, kept->ChosenEntry());
    if (entry.Script && UI::CmdClean(trimSpaces(entry.File)) == message) {
      return scriptRequest(message, entry.File, entry.Shown);
    }
  }
  if (page != nullptr) {
    const auto& icons = page->GetIcons();
    const int64_t index = page->GetIconIndex();
    if (index >= 0 && index < static_cast<int64_t>(icons.size())) {
      const UI::IconItemInterface& icon = *icons[static_cast<size_t>(index)];
      const std::string path = icon.GetCmdPath();
      if (icon.GetMyType() == UI::Number(UI::IconType::EXE) &&
          UI::CmdClean(trimSpaces(path)) == message) {
        return scriptRequest(message, path, icon.GetLabelText());
      }
    }
  }
  return RunRequest{message, "", "The program", {}, ""};
}

std::optional<RunRequest> RequestForChosen(const sysres::UI::MainScreen& screen) {
  namespace UI = sysres::UI;
  const UI::PageInterface* page = screen.CurrentPage;
  if (page == nullptr) return std::nullopt;
  // A list's game, chosen on its list's page.
  if (const auto* list = dynamic_cast<const UI::ListPage*>(page); list != nullptr) {
    const std::optional<UI::GameLaunch> launch = list->ChosenLaunch();
    if (!launch) return std::nullopt;
    return RequestFor(UI::CmdClean(trimSpaces(launch->Game)), screen);
  }
  const auto& icons = page->GetIcons();
  const int64_t index = page->GetIconIndex();
  if (index < 0 || index >= static_cast<int64_t>(icons.size())) return std::nullopt;
  const UI::IconItemInterface& icon = *icons[static_cast<size_t>(index)];
  if (icon.GetMyType() != UI::Number(UI::IconType::EXE)) return std::nullopt;
  // The message Enter on it would post.
  return RequestFor(UI::CmdClean(trimSpaces(icon.GetCmdPath())), screen);
}

}  // namespace shell
