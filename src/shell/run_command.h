#pragma once
// What a run event of the menu starts: the command line for /bin/sh, the entry it belongs to
// (its log is named after it) and the name the messages about it use.
#include <optional>
#include <string>
#include <vector>

namespace sysres::UI {
class MainScreen;
}

namespace shell {

struct RunRequest {
  std::string text;  // given to /bin/sh -c, or, with argv, the arguments as the run line shows them
  std::string entry;  // the entry's path below the menu root; empty when the event names none
  std::string name;   // the entry's caption ("Snake"), or "The program"
  // A list's game: executed directly with these arguments, in dir; no shell reads them.
  std::vector<std::string> argv;
  std::string dir;
};

// The request for a run event's message. The menu posts the chosen script's path, escaped for
// sh; when that text would not give back exactly the path (a line feed in the name becomes a
// line continuation, a tab splits it in two), the path is quoted for sh instead. A script that
// may not be executed (a card without permission bits) is read by /bin/sh. A list's game runs
// its list's program with the game's path as the argument.
RunRequest RequestFor(const std::string& message, const sysres::UI::MainScreen& screen);

// The request Enter on the chosen icon of the page shown would make; nullopt when that icon is
// no script.
std::optional<RunRequest> RequestForChosen(const sysres::UI::MainScreen& screen);

// True when sh reads text, a line of plain characters and backslash escapes, as the one word
// `word`. Conservative: any character that sh would treat specially unescaped gives false.
bool ShReadsAsWord(const std::string& text, const std::string& word);

// The text in single quotes, each single quote written as '\''.
std::string ShQuote(const std::string& text);

}  // namespace shell
