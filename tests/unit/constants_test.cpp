// The icon-type and alignment tables, and the one way of reading a table that may miss.
#include "sysres/UI/constants.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "sysres/UI/lookup.h"

namespace sysres::UI {
namespace {

struct Row {
  const char* name;
  int64_t number;
};

class TablesTest : public ::testing::Test {
 protected:
  void SetUp() override { DefineTables(); }
};

TEST_F(TablesTest, IconTypesHoldEveryRow) {
  const Row rows[] = {{"None", -1}, {"EXE", 0},  {"DIR", 1},  {"FUNC", 2},    {"LETTER", 3},
                      {"NAV", 4},   {"STAT", 5}, {"FILE", 6}, {"Emulator", 7}};
  for (const Row& r : rows) EXPECT_EQ(Lookup(ICON_TYPES, r.name), r.number) << r.name;
  EXPECT_EQ(ICON_TYPES.size(), std::size(rows));
}

TEST_F(TablesTest, AlignHoldsEveryRow) {
  const Row rows[] = {{"HLeft", 0}, {"HCenter", 1}, {"HRight", 2}, {"VMiddle", 3},
                      {"SLeft", 4}, {"VCenter", 5}, {"SCenter", 6}};
  for (const Row& r : rows) EXPECT_EQ(Lookup(ALIGN, r.name), r.number) << r.name;
  EXPECT_EQ(ALIGN.size(), std::size(rows));
}

TEST_F(TablesTest, AnAbsentNameReadsAsZero) {
  // Zero is "EXE" and "HLeft": a misspelt name silently becomes those.
  for (const char* name : {"none", "Exe", "", "EMULATOR", "Dir "}) {
    EXPECT_EQ(Lookup(ICON_TYPES, name), 0) << name;
    EXPECT_EQ(Lookup(ICON_TYPES, name), Lookup(ICON_TYPES, "EXE"));
  }
  for (const char* name : {"hleft", "Center", "", "VCENTER"}) {
    EXPECT_EQ(Lookup(ALIGN, name), 0) << name;
    EXPECT_EQ(Lookup(ALIGN, name), Lookup(ALIGN, "HLeft"));
  }
  // A miss does not add the name to the table.
  EXPECT_EQ(ICON_TYPES.count("none"), 0u);
  EXPECT_EQ(ALIGN.count("hleft"), 0u);
}

TEST(LookupTest, MissesGiveTheValueInitialisedDefault) {
  std::unordered_map<std::string, std::string> texts{{"a", "x"}};
  EXPECT_EQ(Lookup(texts, "a"), "x");
  EXPECT_EQ(Lookup(texts, "b"), "");

  int target = 7;
  std::unordered_map<std::string, int*> pointers{{"a", &target}};
  EXPECT_EQ(Lookup(pointers, "a"), &target);
  EXPECT_EQ(Lookup(pointers, "b"), nullptr);

  // A table of owning handles hands out the plain pointer and keeps ownership.
  std::unordered_map<std::string, std::unique_ptr<int>> owned;
  owned["a"] = std::make_unique<int>(3);
  int* p = Lookup(owned, "a");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(*p, 3);
  EXPECT_NE(owned["a"], nullptr);
  EXPECT_EQ(Lookup(owned, "b"), nullptr);
  EXPECT_EQ(owned.size(), 1u);
}

}  // namespace
}  // namespace sysres::UI
