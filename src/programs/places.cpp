/*
 * Asks datadir which folder serves the skin, the default skin and the menu, and gives the answer
 * as a report or as a folder to run in.
 */
#include "programs/places.h"

#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "sysres/sysres.h"
#include "vexilo/datadir/datadir.h"

namespace programs {

namespace datadir = vexilo::datadir;

std::string WhereText() {
  std::vector<std::string> items{"skin/" + sysres::SKIN};
  // Left out when it is the current skin, which would otherwise be listed twice.
  if (sysres::SKIN != "default") items.push_back("skin/default");
  items.push_back("Menu");

  std::string text;
  for (const std::string& place : datadir::Places(datadir::CurrentEnvironment())) {
    std::string served;
    for (const std::string& item : items) {
      struct stat st;
      // An item's choice is "" both for the working directory and for "nowhere".
      if (datadir::PlaceOf(item) == place && ::stat((place + item).c_str(), &st) == 0) {
        served += (served.empty() ? "" : ", ") + item;
      }
    }
    std::string shown = place;
    // An empty place is the working directory and is spelled out. Others lose their last slash,
    // "/a/" becoming "/a", but a lone "/" is kept.
    if (shown.empty()) {
      std::error_code ec;
      shown = std::filesystem::current_path(ec).string();
    } else if (shown.size() > 1) {
      shown.pop_back();  // the trailing '/'
    }
    text += served.empty() ? "  " + shown + "\n" : "* " + shown + "  (" + served + ")\n";
  }
  for (const std::string& item : items) {
    struct stat st;
    if (::stat(datadir::Find(item).c_str(), &st) != 0) text += "not found: " + item + "\n";
  }
  return text;
}

std::string MenuHome() {
  const std::string place = datadir::PlaceOf("Menu");
  return place.empty() ? "." : place;
}

}  // namespace programs
