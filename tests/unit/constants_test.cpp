// The icon-type and alignment tables, and the one way of reading a table that may miss.
#include "sysres/UI/constants.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "sysres/UI/lookup.h"

namespace sysres::UI {
namespace {

class TablesTest : public ::testing::Test {
 protected:
  void SetUp() override { DefineTables(); }
};

// Each row: the name, the number the tables hold for it, and the code's enumerator.
template <typename Enum>
struct Row {
  const char* name;
  int64_t number;
  Enum value;
};

// The table holds exactly these rows, and each enumerator is the same number as its row.
template <typename Enum, size_t N>
void expectRows(const std::unordered_map<std::string, int64_t>& table, const Row<Enum> (&rows)[N]) {
  for (const auto& r : rows) {
    EXPECT_EQ(Lookup(table, r.name), r.number) << r.name;
    EXPECT_EQ(Number(r.value), r.number) << r.name;
  }
  EXPECT_EQ(table.size(), N);
}

TEST_F(TablesTest, BothTablesHoldEveryRowAndEqualTheEnums) {
  const Row<IconType> types[] = {
      {"None", -1, IconType::None},        {"EXE", 0, IconType::EXE},
      {"DIR", 1, IconType::DIR},           {"FUNC", 2, IconType::FUNC},
      {"LETTER", 3, IconType::LETTER},     {"NAV", 4, IconType::NAV},
      {"STAT", 5, IconType::STAT},         {"FILE", 6, IconType::FILE},
      {"Emulator", 7, IconType::Emulator},
  };
  expectRows(ICON_TYPES, types);
  const Row<Alignment> alignments[] = {
      {"HLeft", 0, Alignment::HLeft},     {"HCenter", 1, Alignment::HCenter},
      {"HRight", 2, Alignment::HRight},   {"VMiddle", 3, Alignment::VMiddle},
      {"SLeft", 4, Alignment::SLeft},     {"VCenter", 5, Alignment::VCenter},
      {"SCenter", 6, Alignment::SCenter},
  };
  expectRows(ALIGN, alignments);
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
