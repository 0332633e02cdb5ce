// The backlog of pages read and laid out later: each job once, a page's jobs in their order,
// all of them when the page is needed, the rest one at a time in the order they were added.
#include "sysres/UI/layout_backlog.h"

#include <gtest/gtest.h>

#include <string>

namespace sysres::UI {
namespace {

// Stand-ins for pages: the backlog only tells them apart.
PageInterface* const kHome = reinterpret_cast<PageInterface*>(0x10);
PageInterface* const kSub = reinterpret_cast<PageInterface*>(0x20);
PageInterface* const kDeep = reinterpret_cast<PageInterface*>(0x30);

TEST(LayoutBacklogTest, APageNeededRunsItsJobsFirstAndTheRestFollowInTurn) {
  LayoutBacklog backlog;
  std::string ran;
  auto job = [&ran](const char* name) { return [&ran, name] { ran += name; }; };
  backlog.Add(kSub, job("s1 "));
  backlog.Add(kHome, job("h1 "));
  // The sub-menu's layout finds a sub-menu of its own, which waits after everything else.
  backlog.Add(kSub, [&] {
    ran += "s2 ";
    backlog.Add(kDeep, job("d1 "));
  });
  backlog.Ensure(kSub);
  EXPECT_EQ(ran, "s1 s2 ");
  backlog.Ensure(kSub);
  EXPECT_EQ(ran, "s1 s2 ") << "a job runs once";
  EXPECT_FALSE(backlog.Empty());
  EXPECT_TRUE(backlog.Step());
  EXPECT_EQ(ran, "s1 s2 h1 ");
  EXPECT_TRUE(backlog.Step());
  EXPECT_EQ(ran, "s1 s2 h1 d1 ");
  EXPECT_TRUE(backlog.Empty());
  EXPECT_FALSE(backlog.Step());
  backlog.Ensure(kHome);  // nothing waits: nothing runs
  EXPECT_EQ(ran, "s1 s2 h1 d1 ");
}

}  // namespace
}  // namespace sysres::UI
