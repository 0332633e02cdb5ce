// The two key sets and the choice of the active key map.
#include "sysres/UI/keys_def.h"

#include <gtest/gtest.h>

#include "sysres/UI/lookup.h"

namespace sysres::UI {
namespace {

class KeySetsTest : public ::testing::Test {
 protected:
  // Runs before each test, so within one process the global sets are defined repeatedly. A repeat
  // must not add rows, or the size checks would fail.
  void SetUp() override {
    DefinePocketron();
    DefinePC();
  }
};

struct KeyRow {
  const char* logical;
  const char* pocketron;
  const char* pc;
};

// Logical names are unique here, which lets the row count stand for the size of each set.
constexpr KeyRow kRows[] = {
    {"UP", "Up", "Up"},
    {"Down", "Down", "Down"},
    {"Left", "Left", "Left"},
    {"Right", "Right", "Right"},
    {"Menu", "Escape", "Escape"},
    {"X", "U", "X"},
    {"Y", "I", "Y"},
    {"A", "J", "A"},
    {"B", "K", "B"},
    {"Vol-", "Space", "Space"},
    {"Vol+", "Return", "Return"},
    {"Space", "Space", "Space"},
    {"Enter", "K", "Return"},
    {"Start", "Return", "S"},
};

TEST_F(KeySetsTest, BothSetsHoldExactlyTheirRows) {
  for (const KeyRow& r : kRows) {
    EXPECT_EQ(Lookup(Pocketron, r.logical), r.pocketron) << r.logical;
    EXPECT_EQ(Lookup(PC, r.logical), r.pc) << r.logical;
  }
  // The lookups above cannot notice extra rows, but the sizes do.
  EXPECT_EQ(Pocketron.size(), std::size(kRows));
  EXPECT_EQ(PC.size(), std::size(kRows));
}

TEST_F(KeySetsTest, UnknownLogicalNamesGiveTheEmptyKeyName) {
  // Up is spelt "UP"; the other spellings miss on both sets, like any unknown name.
  for (const char* name : {"Up", "up", "Vol", "enter", ""}) {
    // A miss yields an empty string, not an error, so a misspelt logical name simply never matches
    // a pressed key.
    EXPECT_EQ(Lookup(Pocketron, name), "") << name;
    EXPECT_EQ(Lookup(PC, name), "") << name;
  }
}

// A handler that tests for B and Enter separately sees both match on a single press of "K", so the
// order of its tests matters.
TEST_F(KeySetsTest, OnePocketronKeyServesTwoLogicalKeys) {
  const std::string pressed = "K";
  EXPECT_EQ(pressed, Lookup(Pocketron, "B"));
  EXPECT_EQ(pressed, Lookup(Pocketron, "Enter"));
  EXPECT_EQ(Lookup(Pocketron, "Vol+"), Lookup(Pocketron, "Start"));
  // On the PC set these are different keys.
  EXPECT_NE(Lookup(PC, "B"), Lookup(PC, "Enter"));
  EXPECT_NE(Lookup(PC, "Vol+"), Lookup(PC, "Start"));
}

TEST_F(KeySetsTest, OnlyTheExactNamePocketronSelectsThePocketronSet) {
  struct Case {
    const char* name;
    bool pocketron;
  };
  const Case cases[] = {{"Pocketron", true},
                        {"pocketron", false},
                        {"Pocketron ", false},
                        {" Pocketron", false},
                        {"POCKETRON", false},
                        {"PC", false},
                        {"", false}};
  // The comparison is exact in case and spaces, and every other name falls back to the PC set.
  for (const Case& c : cases) {
    const KeySet& chosen = KeySetFor(c.name);
    // Addresses are compared because KeySetFor returns a reference to one of the global sets, not
    // a copy.
    EXPECT_EQ(&chosen, c.pocketron ? &Pocketron : &PC) << '"' << c.name << '"';
  }
}

}  // namespace
}  // namespace sysres::UI
