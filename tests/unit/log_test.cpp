// Standard output lines and the two fatal stops: their texts, exit statuses, and that nothing
// written to standard output before a stop is lost when standard output is a pipe.
#include "vexilo/log/log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "support/process.h"
#include "unit/unit_support.h"

namespace {

namespace log = vexilo::log;

// Runs fn in a forked child whose standard output and error are pipes, as they are when a
// test harness or a shell pipeline starts the program; status is its exit status, or -1.
pocketron::test::Result runChild(const std::function<void()>& fn) {
  return pocketron::test::Child::Fork([&] {
           // A fresh stdio state, as in a new process: stdout on a pipe is fully buffered.
           std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
           fn();
         })
      .Collect(std::chrono::seconds(10));
}

TEST(LogDeathTest, FatalWritesTheStampedMessageAndEndsWithOne) {
  EXPECT_EXIT(log::Fatal("boom"), ::testing::ExitedWithCode(1), unit::kStamp + "boom\n$");
  // A message that ends its own line gets no second line end.
  EXPECT_EXIT(log::Fatal("event_type error 0\n"), ::testing::ExitedWithCode(1),
              unit::kStamp + "event_type error 0\n$");
}

TEST(LogDeathTest, AbortWritesTheMessageAndEndsWithTwo) {
  EXPECT_EXIT(log::Abort("run vexilo.DisplayInit first"), ::testing::ExitedWithCode(2),
              "^run vexilo.DisplayInit first\n$");
}

TEST(Log, FatalStampIsTheLocalTime) {
  setenv("TZ", "UTC-14", 1);  // far from UTC, so that local and UTC time cannot be confused
  tzset();
  std::time_t before = std::time(nullptr);
  pocketron::test::Result r = runChild([] { log::Fatal("late"); });
  std::time_t after = std::time(nullptr);
  std::vector<std::string> allowed;
  for (std::time_t t = before; t <= after; ++t) {
    std::tm local{};
    localtime_r(&t, &local);
    char want[64];
    std::strftime(want, sizeof want, "%Y/%m/%d %H:%M:%S late\n", &local);
    allowed.emplace_back(want);
  }
  unsetenv("TZ");
  tzset();
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(allowed, ::testing::Contains(r.err));
}

struct StopCase {
  const char* label;
  bool lineBuffered;  // InitOutput ran first, as in the programs
  bool logged;        // Fatal rather than Abort
};

void PrintTo(const StopCase& c, std::ostream* os) {
  *os << c.label;
}

class OutputBeforeStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(OutputBeforeStop, ReachesThePipe) {
  const StopCase c = GetParam();
  pocketron::test::Result r = runChild([c] {
    if (c.lineBuffered) log::InitOutput();
    log::Println("first line");
    log::Print("no line end ");
    std::printf("printf %d\n", 42);
    std::cout << "stream text";
    log::Print("|");
    if (c.logged) log::Fatal("stopping");
    log::Abort("stopping");
  });
  EXPECT_EQ(r.status, c.logged ? 1 : 2);
  EXPECT_EQ(r.out, "first line\nno line end printf 42\nstream text|");
  EXPECT_NE(r.err.find("stopping\n"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Stops, OutputBeforeStop,
                         ::testing::Values(StopCase{"fatal_buffered", false, true},
                                           StopCase{"fatal_line_buffered", true, true},
                                           StopCase{"abort_buffered", false, false},
                                           StopCase{"abort_line_buffered", true, false}),
                         [](const auto& info) { return std::string(info.param.label); });

// After InitOutput every line (and every Print) is on the pipe as soon as it is written, while
// the program is still running.
TEST(Log, LinesReachAPipeAtOnce) {
  namespace pt = pocketron::test;
  pt::Child child = pt::Child::Fork(
      [] {
        std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
        log::InitOutput();
        log::Println("ready");
        log::Print("prompt>");
        char c;
        (void)!read(0, &c, 1);  // hold on until the parent has seen the output
      },
      pt::Options().Fds({{0, pt::Pipe()}, {1, pt::Pipe()}}));
  std::string seen;
  for (std::string more = "-"; seen != "ready\nprompt>" && !more.empty();) {
    more = child.ReadSome(1, std::chrono::seconds(5));
    seen += more;
  }
  EXPECT_EQ(seen, "ready\nprompt>");
  child.CloseFd(0);
  EXPECT_EQ(child.Collect(std::chrono::seconds(10)).status, 0);
}

// A batch keeps this thread's lines in the order they were written, whatever else goes to
// standard output around it, and a stop inside it loses none of them.
TEST(Log, BatchedLinesKeepTheirOrderAndReachThePipeAtAStop) {
  for (const bool stop : {false, true}) {
    pocketron::test::Result r = runChild([stop] {
      log::InitOutput();
      std::printf("before ");
      log::LineBatch batch;
      batch.Add("one");
      log::Println("two");
      {
        log::LineBatch inner;
        inner.Add("three");
        inner.AddRepeated("ab", 3);
      }
      log::Print("[");
      batch.Add("four");
      if (stop) log::Abort("stopping");
    });
    EXPECT_EQ(r.out, "before one\ntwo\nthree\nababab[four\n") << stop;
    EXPECT_EQ(r.status, stop ? 2 : 0);
  }
}

TEST(Log, BatchOfManyRepeatsWritesEveryByte) {
  pocketron::test::Result r = runChild([] {
    log::LineBatch batch;
    batch.AddRepeated("ints :  0\nints :  1\n", 10000);  // 200 000 bytes, past one piece
    batch.Add("end");
  });
  std::string want;
  for (int i = 0; i < 10000; ++i) want += "ints :  0\nints :  1\n";
  EXPECT_EQ(r.out, want + "end\n");
}

TEST(Log, SprintfFormatsAnyLength) {
  EXPECT_EQ(log::Sprintf("Load %s failed: %s", "a.png", "gone"), "Load a.png failed: gone");
  EXPECT_EQ(log::Sprintf("%s", ""), "");
  std::string longText(5000, 'x');
  EXPECT_EQ(log::Sprintf("<%s>%d", longText.c_str(), -7), "<" + longText + ">-7");
}

TEST(Log, EscapeControlsKeepsAnyTextOnOneLine) {
  const struct {
    std::string text, shown;
  } cases[] = {
      {"Menu/a\nb.sh", "Menu/a\\nb.sh"},
      {"a\tb", "a\\tb"},
      {std::string("\0\x1b\x1f\x7f", 4), "\\x00\\x1B\\x1F\\x7F"},
      // A backslash, a space and bytes above 0x7F (UTF-8 or not) are left as they are.
      {"a\\n b \xc3\x9c\xff", "a\\n b \xc3\x9c\xff"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(log::EscapeControls(c.text), c.shown) << c.shown;
}

}  // namespace
