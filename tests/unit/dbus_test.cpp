// The network status client against a real dbus-daemon on a private bus, with the stand-in
// wicd daemon answering as each test tells it.
#include "sysres/DBUS/dbus.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <map>
#include <thread>

#include "support/private_bus.h"
#include "support/problem_sink.h"

namespace {

using pocketron::test::Answers;
using pocketron::test::EmptyReply;
using pocketron::test::ErrorReply;
using pocketron::test::PrivateBus;
using pocketron::test::Replies;
using pocketron::test::Reply;
using pocketron::test::Text;
using pocketron::test::WicdStandin;
using sysres::DBUS::DBus;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

const std::string kIwJson = Text(pocketron::test::kWicdIwconfig);

// The calls as the stand-in logs them.
std::string DaemonCall(const std::string& member, const std::string& args = "") {
  // The arguments go in as the log writes them, quotes included: DaemonCall("NeedsExternalCalls")
  // gives org.wicd.daemon.NeedsExternalCalls(), and the argument "\"-55\"" gives ("-55") after the
  // name.
  return "org.wicd.daemon." + member + "(" + args + ")";
}
std::string WifiCall(const std::string& member, const std::string& args = "") {
  return "org.wicd.daemon.wireless." + member + "(" + args + ")";
}

// A daemon that is connected at -55 dBm.
Answers Connected() {
  return pocketron::test::WicdConnected(-55, 1);
}

// Works on its own copy of the answers, so one base set can serve many cases. A member that is
// already there gets the new entry; one that is not is added.
Answers With(Answers answers, const Answers& changes) {
  for (const auto& [member, entry] : changes) answers[member] = entry;
  return answers;
}

// Gives every test a bus of its own and points the system bus address at it, so that clients and
// senders made in the test meet there and not on the machine's real system bus.
class WicdClientTest : public ::testing::Test {
 protected:
  // A client connected to this test's private bus, as the launcher makes it.
  std::unique_ptr<DBus> Connect(
      sysres::ProblemSink& problems = pocketron::test::LauncherProblems()) {
    auto client = sysres::DBUS::NewDBus();
    // The sink has to be set before Init, since Init itself can report a failed connection. The
    // gate keeps a plain pointer, so the sink must outlive the client; tests with their own sink
    // declare it first.
    client->Gate.Problems = &problems;
    client->Init();
    return client;
  }

  // Must stay above systemBus_, whose initialiser asks it for the address. On the way out the
  // order turns round: the variable is restored first, then the bus is destroyed.
  PrivateBus bus_;
  pocketron::test::ScopedEnv systemBus_{"DBUS_SYSTEM_BUS_ADDRESS", bus_.Address()};
};

// Pins the two stages of construction: NewDBus leaves the connection and both handles null, and
// Init fills all three even though no daemon is on the bus.
TEST_F(WicdClientTest, NewDBusIsEmptyAndInitMakesBothHandles) {
  auto client = sysres::DBUS::NewDBus();
  client->Gate.Problems = &pocketron::test::LauncherProblems();
  EXPECT_EQ(client->Conn, nullptr);
  EXPECT_EQ(client->Daemon, nullptr);
  EXPECT_EQ(client->Wifi, nullptr);
  // Asked before Init, the questions answer "not connected" instead of crashing.
  EXPECT_FALSE(client->IsWifiConnectedNow());
  EXPECT_EQ(client->WifiStrength(), 0);

  client->Init();
  ASSERT_NE(client->Conn, nullptr);
  ASSERT_NE(client->Daemon, nullptr);
  ASSERT_NE(client->Wifi, nullptr);
  EXPECT_EQ(client->Daemon->Dest, "org.wicd.daemon");
  EXPECT_EQ(std::string(client->Daemon->Path), "/org/wicd/daemon");
  // The daemon's handle has no interface suffix, while the wireless one has "wireless". The suffix
  // follows the destination name in the calls: org.wicd.daemon.NeedsExternalCalls, but
  // org.wicd.daemon.wireless.GetIwconfig.
  EXPECT_EQ(client->Daemon->Iface, "");
  EXPECT_EQ(client->Wifi->Dest, "org.wicd.daemon");
  EXPECT_EQ(std::string(client->Wifi->Path), "/org/wicd/daemon/wireless");
  EXPECT_EQ(client->Wifi->Iface, "wireless");
  EXPECT_EQ(client->Daemon->Obj->getObjectPath(), "/org/wicd/daemon");
  EXPECT_EQ(client->Wifi->Obj->getObjectPath(), "/org/wicd/daemon/wireless");
}

// A daemon that is not there, or answers nothing usable, means "not connected" and strength 0,
// and the launcher goes on.
struct SilentCase {
  // PrintTo makes googletest show this name for a case instead of the raw bytes of the struct.
  const char* name;
  bool daemonRuns;
  std::string entry;  // the answer of every method, when the daemon runs
  friend void PrintTo(const SilentCase& c, std::ostream* os) { *os << c.name; }
};

class SilentDaemonTest : public WicdClientTest, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(SilentDaemonTest, AnswersNotConnectedAndStrengthZero) {
  // Stays null in the "Absent" case, where the bus runs but nobody owns the daemon's name; the
  // call log is then not looked at.
  std::unique_ptr<WicdStandin> wicd;
  if (GetParam().daemonRuns) {
    Answers answers = Connected();
    // Starts from the connected set only for its list of methods; every answer in it is replaced.
    for (auto& [member, entry] : answers) entry = GetParam().entry;
    // Answers that would make it look connected if any start value leaked through.
    answers["CheckIfWirelessConnecting"] = GetParam().entry;
    wicd = std::make_unique<WicdStandin>(bus_.Address(), answers);
  }
  auto client = Connect();
  EXPECT_FALSE(client->IsWifiConnectedNow());
  EXPECT_EQ(client->WifiStrength(), 0);
  // The first four calls belong to IsWifiConnectedNow, which stops at the empty IP address. The
  // other four belong to WifiStrength: the unanswered display type counts as 0, which selects
  // GetCurrentSignalStrength. Error and empty replies therefore do not silence the client, unlike
  // a time-out or a reply of the wrong type.
  if (wicd) {
    // Every question was still asked; with nothing known, iwconfig and the IP stay "".
    EXPECT_THAT(wicd->Calls(),
                ElementsAre(WifiCall("CheckIfWirelessConnecting"), DaemonCall("NeedsExternalCalls"),
                            WifiCall("GetIwconfig"), WifiCall("GetWirelessIP", "\"\""),
                            DaemonCall("NeedsExternalCalls"), WifiCall("GetIwconfig"),
                            DaemonCall("GetSignalDisplayType"),
                            WifiCall("GetCurrentSignalStrength", "\"\"")));
  }
}

// The last argument turns each case's name into the test's suffix; googletest accepts only
// letters, digits and underscores there, and no name twice.
INSTANTIATE_TEST_SUITE_P(Cases, SilentDaemonTest,
                         ::testing::Values(SilentCase{"Absent", false, ""},
                                           SilentCase{"ErrorReplies", true,
                                                      ErrorReply("org.wicd.daemon.Error.Busy")},
                                           SilentCase{"EmptyReplies", true, EmptyReply()}),
                         [](const auto& info) { return info.param.name; });

// The answer "connecting" does not end the question at once: NeedsExternalCalls is still asked,
// and only then does the client stop, before it fetches the iwconfig text.
TEST_F(WicdClientTest, ConnectingIsNotConnectedAfterExactlyTwoCalls) {
  WicdStandin wicd(bus_.Address(),
                   With(Connected(), {{"CheckIfWirelessConnecting", Reply("b", "true")}}));
  auto client = Connect();
  EXPECT_FALSE(client->IsWifiConnectedNow());
  EXPECT_THAT(wicd.Calls(),
              ElementsAre(WifiCall("CheckIfWirelessConnecting"), DaemonCall("NeedsExternalCalls")));
}

// The order matters because each answer feeds a later call: the iwconfig text is passed to the IP,
// network and strength questions, and the strength -55 goes to FormatSignalForPrinting as the
// string "-55".
TEST_F(WicdClientTest, ConnectedDaemonAnswersTrueAfterTheFullSequence) {
  WicdStandin wicd(bus_.Address(), Connected());
  auto client = Connect();
  EXPECT_TRUE(client->IsWifiConnectedNow());
  EXPECT_THAT(
      wicd.Calls(),
      ElementsAre(WifiCall("CheckIfWirelessConnecting"), DaemonCall("NeedsExternalCalls"),
                  WifiCall("GetIwconfig"), WifiCall("GetWirelessIP", kIwJson),
                  WifiCall("GetCurrentNetwork", kIwJson), DaemonCall("GetSignalDisplayType"),
                  WifiCall("GetCurrentDBMStrength", kIwJson),
                  DaemonCall("FormatSignalForPrinting", "\"-55\"")));
}

// When the daemon says it needs external calls, GetIwconfig is left out and "" takes the place of
// its text in every later argument.
TEST_F(WicdClientTest, NeedsExternalCallsSendsTheEmptyIwconfig) {
  WicdStandin wicd(bus_.Address(), With(Connected(), {{"NeedsExternalCalls", Reply("b", "true")}}));
  auto client = Connect();
  EXPECT_TRUE(client->IsWifiConnectedNow());
  EXPECT_EQ(client->WifiStrength(), -55);
  // The first seven calls come from IsWifiConnectedNow and the last three from WifiStrength.
  // WifiStrength asks NeedsExternalCalls again, so the answer is not kept between questions, and
  // it does not ask for the printed form.
  EXPECT_THAT(
      wicd.Calls(),
      ElementsAre(WifiCall("CheckIfWirelessConnecting"), DaemonCall("NeedsExternalCalls"),
                  WifiCall("GetWirelessIP", "\"\""), WifiCall("GetCurrentNetwork", "\"\""),
                  DaemonCall("GetSignalDisplayType"), WifiCall("GetCurrentDBMStrength", "\"\""),
                  DaemonCall("FormatSignalForPrinting", "\"-55\""),
                  DaemonCall("NeedsExternalCalls"), DaemonCall("GetSignalDisplayType"),
                  WifiCall("GetCurrentDBMStrength", "\"\"")));
}

// Both an address and a strength other than 0 are needed for "connected". Without an address the
// client stops after GetWirelessIP; with strength 0 it goes on to the strength question but never
// reaches FormatSignalForPrinting.
TEST_F(WicdClientTest, NotConnectedWithoutAnIpOrWithoutSignal) {
  struct Case {
    const char* what;
    Answers changes;
    std::vector<std::string> calls;
  } cases[] = {
      {"no IP address",
       {{"GetWirelessIP", Reply("s", Text(""))}},
       {WifiCall("CheckIfWirelessConnecting"), DaemonCall("NeedsExternalCalls"),
        WifiCall("GetIwconfig"), WifiCall("GetWirelessIP", kIwJson)}},
      {"an IP address but strength 0",
       {{"GetCurrentDBMStrength", Reply("i", "0")}},
       {WifiCall("CheckIfWirelessConnecting"), DaemonCall("NeedsExternalCalls"),
        WifiCall("GetIwconfig"), WifiCall("GetWirelessIP", kIwJson),
        WifiCall("GetCurrentNetwork", kIwJson), DaemonCall("GetSignalDisplayType"),
        WifiCall("GetCurrentDBMStrength", kIwJson)}},
      {"an IP address but strength 0 in percent",
       {{"GetSignalDisplayType", Reply("i", "0")}, {"GetCurrentSignalStrength", Reply("i", "0")}},
       {WifiCall("CheckIfWirelessConnecting"), DaemonCall("NeedsExternalCalls"),
        WifiCall("GetIwconfig"), WifiCall("GetWirelessIP", kIwJson),
        WifiCall("GetCurrentNetwork", kIwJson), DaemonCall("GetSignalDisplayType"),
        WifiCall("GetCurrentSignalStrength", kIwJson)}},
  };
  // One daemon and one client serve all rows. This works because none of these answers starts a
  // quiet period, so each row is asked in full.
  WicdStandin wicd(bus_.Address(), Connected());
  auto client = Connect();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wicd.SetAnswers(With(Connected(), c.changes));
    // The log runs on across rows; without this the comparison below would also see the calls of
    // the row before.
    wicd.ClearCalls();
    EXPECT_FALSE(client->IsWifiConnectedNow());
    EXPECT_THAT(wicd.Calls(), ElementsAreArray(c.calls));
  }
}

// The strength as the daemon gives it, in dBm or percent, whatever integer type it answers in.
TEST_F(WicdClientTest, WifiStrengthFollowsTheDisplayType) {
  struct Case {
    std::string displayType;
    std::string member;  // the strength question asked
    std::string strength;
    int64_t expected;
  } cases[] = {
      {Reply("i", "1"), "GetCurrentDBMStrength", Reply("i", "-55"), -55},
      {Reply("i", "0"), "GetCurrentSignalStrength", Reply("i", "73"), 73},
      {Reply("x", "1"), "GetCurrentDBMStrength", Reply("x", "-90"), -90},
      {Reply("u", "2"), "GetCurrentDBMStrength", Reply("n", "-40"), -40},
      {Reply("y", "0"), "GetCurrentSignalStrength", Reply("y", "100"), 100},
      {Reply("x", "0"), "GetCurrentSignalStrength", Reply("t", "42"), 42},
      {Reply("i", "-1"), "GetCurrentDBMStrength", Reply("d", "-61.0"), -61},
  };
  WicdStandin wicd(bus_.Address(), Connected());
  auto client = Connect();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.displayType + " " + c.strength);
    // Both strength questions get the same answer on purpose. The number alone cannot show which
    // one was asked, so the call log below has to.
    wicd.SetAnswers(With(Connected(), {{"GetSignalDisplayType", c.displayType},
                                       {"GetCurrentDBMStrength", c.strength},
                                       {"GetCurrentSignalStrength", c.strength}}));
    wicd.ClearCalls();
    EXPECT_EQ(client->WifiStrength(), c.expected);
    EXPECT_THAT(wicd.Calls(),
                ElementsAre(DaemonCall("NeedsExternalCalls"), WifiCall("GetIwconfig"),
                            DaemonCall("GetSignalDisplayType"), WifiCall(c.member, kIwJson)));
  }
}

// The client finds the daemon by name at each call, so it needs no new Init when the daemon comes
// or goes. The first question fails and the next one already succeeds without a wait: an absent
// daemon starts no quiet period.
TEST_F(WicdClientTest, DaemonStartedLaterAnswersLaterCalls) {
  auto client = Connect();
  EXPECT_FALSE(client->IsWifiConnectedNow());
  WicdStandin wicd(bus_.Address(), Connected());
  EXPECT_TRUE(client->IsWifiConnectedNow());
  EXPECT_EQ(client->WifiStrength(), -55);
  wicd.Stop();
  EXPECT_FALSE(client->IsWifiConnectedNow());
  EXPECT_EQ(client->WifiStrength(), 0);
}

// The answer comes after 0.3 s, inside the 1 s that the client allows for a reply, so it must be
// used and not counted as a time-out.
TEST_F(WicdClientTest, SlowDaemonIsWaitedFor) {
  WicdStandin wicd(bus_.Address(),
                   With(Connected(), {{"GetCurrentDBMStrength",
                                       R"({"type": "i", "value": -70, "delay": 0.3})"}}));
  auto client = Connect();
  EXPECT_EQ(client->WifiStrength(), -70);
}

TEST_F(WicdClientTest, BusGoneAfterInitAnswersNotConnected) {
  WicdStandin wicd(bus_.Address(), Connected());
  auto client = Connect();
  // Proves that the connection worked before the bus is stopped; otherwise the "not connected"
  // below would show nothing.
  ASSERT_TRUE(client->IsWifiConnectedNow());
  bus_.Stop();
  for (int round = 0; round < 2; ++round) {  // first "Disconnected", then "not connected"
    EXPECT_FALSE(client->IsWifiConnectedNow());
    EXPECT_EQ(client->WifiStrength(), 0);
  }
}

// Three rounds put six questions to a dead connection, and the sink must still hold a single line.
// A report per question would flood it, as the title bar keeps asking.
TEST_F(WicdClientTest, WithAProblemSinkABusThatWentAwayIsReportedOnce) {
  pocketron::test::CollectedProblems problems;
  WicdStandin wicd(bus_.Address(), Connected());
  auto client = Connect(problems);
  ASSERT_TRUE(client->IsWifiConnectedNow());
  bus_.Stop();
  for (int round = 0; round < 3; ++round) {
    EXPECT_FALSE(client->IsWifiConnectedNow());
    EXPECT_EQ(client->WifiStrength(), 0);
  }
  // The next attempt to connect waits for its time.
  EXPECT_EQ(problems.Text(),
            "system bus: the connection has ended; Wi-Fi shown as off, connecting again every "
            "30 s\n");
}

// Asks until the stand-in's log holds more than `count` calls, or the time is up.
bool askedAgain(DBus& client, WicdStandin& wicd, size_t count) {
  // Bounds the wait, so a client that never asks again makes the test fail and not hang.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // With count 1 the loop ends at the second logged call. A question held back by the quiet period
  // reaches no daemon and leaves the log as it was.
  while (wicd.Calls().size() <= count) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // The answer is ignored here; the call is made only for its trace in the log.
    client.IsWifiConnectedNow();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

TEST_F(WicdClientTest, ADaemonThatNeverAnswersCostsOneTimeOutPerQuietPeriod) {
  Answers hung;
  // Every method hangs, so whichever one the client asks first runs into the time-out.
  for (const auto& [member, entry] : Connected()) hung[member] = R"({"hang": true})";
  WicdStandin wicd(bus_.Address(), hung);
  auto client = Connect();
  // Shortens the quiet period, 10 s by default according to the report of a time-out, so that the
  // test can see its end. It has to be set before the first question, which starts the period.
  client->Gate.QuietAfterTimeout = std::chrono::milliseconds(300);

  // The first call waits for its time-out; the rest of this question and the next ones are
  // not asked at all while the quiet period runs.
  EXPECT_FALSE(client->IsWifiConnectedNow());
  EXPECT_EQ(client->WifiStrength(), 0);
  EXPECT_FALSE(client->IsWifiConnectedNow());
  // Three questions were put to the client, but the daemon saw one call. The time-out also cuts
  // off the rest of the question it happened in: NeedsExternalCalls, which otherwise always
  // follows, is missing.
  EXPECT_THAT(wicd.Calls(), ElementsAre(WifiCall("CheckIfWirelessConnecting")));

  // Afterwards it asks again, and a daemon that has recovered answers.
  ASSERT_TRUE(askedAgain(*client, wicd, 1)) << ::testing::PrintToString(wicd.Calls());
  // The call that askedAgain saw was still answered by the hanging daemon and began another quiet
  // period. The first questions after this line may therefore still say "not connected", which is
  // why the loop below repeats them.
  wicd.SetAnswers(Connected());
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  bool connected = false;
  while (!connected && std::chrono::steady_clock::now() < deadline) {
    connected = client->IsWifiConnectedNow();
    if (!connected) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(connected);
  EXPECT_EQ(client->WifiStrength(), -55);
}

// The same kinds of reply end the program in FatalReplyTest, where the launcher's own sink is
// used. With a collecting sink the client reports them, shows Wi-Fi as off and stays quiet for a
// while: 10 s after a time-out, 30 s after an unusable reply.
TEST_F(WicdClientTest, WithAProblemSinkTimeOutsAndUnusableRepliesAreReportedNotFatal) {
  pocketron::test::CollectedProblems problems;
  struct Case {
    const char* name;
    Answers changes;
    const char* message;
  } cases[] = {
      {"hang",
       {{"CheckIfWirelessConnecting", R"({"hang": true})"}},
       "no answer to org.wicd.daemon.wireless.CheckIfWirelessConnecting within 1 s; Wi-Fi shown "
       "as off, asked again in 10 s"},
      {"wrong type",
       {{"CheckIfWirelessConnecting", Reply("i", "0")}},
       "unusable reply to org.wicd.daemon.wireless.CheckIfWirelessConnecting: cannot store "
       "int32(0) (D-Bus type i) in a boolean; Wi-Fi shown as off, asked again in 30 s"},
      {"two values",
       {{"GetWirelessIP", Replies({Reply("s", Text("10.0.0.2")), Reply("i", "1")})}},
       "unusable reply to org.wicd.daemon.wireless.GetWirelessIP: the reply carries 2 values for "
       "1 destinations; Wi-Fi shown as off, asked again in 30 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Daemon and client are new in every round. A client kept from the round before would still be
    // in its quiet period and would ask nothing.
    WicdStandin wicd(bus_.Address(), With(Connected(), c.changes));
    auto client = Connect(problems);
    EXPECT_FALSE(client->IsWifiConnectedNow());
    // Must be an ASSERT, since back() on an empty list is undefined. The sink is shared by all
    // rows and keeps growing, so the newest report is the one to compare.
    ASSERT_FALSE(problems.All().empty());
    // Trouble with a reply is filed under the daemon's name, trouble with the connection under
    // "system bus".
    EXPECT_EQ(problems.All().back().Path, "org.wicd.daemon");
    EXPECT_EQ(problems.All().back().Message, c.message);
    // Quiet now: nothing more is asked.
    const size_t calls = wicd.Calls().size();
    EXPECT_EQ(client->WifiStrength(), 0);
    // The log has not grown, so the 0 above came from the client alone and not from the daemon.
    EXPECT_EQ(wicd.Calls().size(), calls);
  }
}

// A plain TEST, because the fixture would supply a working bus. With a collecting sink a failed
// Init is not the end: the client keeps trying, at most once per ReconnectEvery.
TEST(WicdClientInitTest, WithAProblemSinkNoBusIsReportedAndTriedAgain) {
  pocketron::test::CollectedProblems problems;
  auto client = std::make_unique<DBus>();
  client->Gate.Problems = &problems;
  // Set before Init, since the report of the failed connection quotes it: "connecting again every
  // 200 ms".
  client->ReconnectEvery = std::chrono::milliseconds(200);
  {
    // Lives only in this block, so the old address is back before the next ScopedEnv saves and
    // replaces it.
    pocketron::test::ScopedEnv systemBus("DBUS_SYSTEM_BUS_ADDRESS",
                                         "unix:path=/nonexistent/pocketron/bus");
    client->Init();
    EXPECT_FALSE(client->IsWifiConnectedNow());
    EXPECT_EQ(client->WifiStrength(), 0);
  }
  // Init and two questions all met the missing bus, yet only one problem is recorded.
  ASSERT_EQ(problems.All().size(), 1u) << problems.Text();
  EXPECT_EQ(problems.All()[0].Path, "system bus");
  EXPECT_THAT(problems.All()[0].Message, HasSubstr("Failed to connect to system bus:"));
  EXPECT_THAT(problems.All()[0].Message,
              HasSubstr("; Wi-Fi shown as off, connecting again every 200 ms"));

  // The bus appears: a later question connects.
  PrivateBus bus;
  // The client is not told about the new bus; it reads the address again when it next tries to
  // connect, so changing the variable is enough.
  pocketron::test::ScopedEnv systemBus("DBUS_SYSTEM_BUS_ADDRESS", bus.Address());
  WicdStandin wicd(bus.Address(), Connected());
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  bool connected = false;
  while (!connected && std::chrono::steady_clock::now() < deadline) {
    // Questions that fall between two attempts still answer false, so the loop asks until an
    // attempt has succeeded or 20 s have passed.
    connected = client->IsWifiConnectedNow();
    if (!connected) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(connected) << problems.Text();
}

// Method and Get on a handle, with the reply types a test picks.
TEST_F(WicdClientTest, GetConvertsNumbersAndKeepsValuesWithoutReply) {
  // Most rows hold an extreme value of their D-Bus type, and all must fit an int64_t: the uint64
  // row stops at 9223372036854775807, the largest that does. A double loses its fraction towards
  // zero, so -7.9 becomes -7.
  struct Case {
    std::string entry;
    int64_t expected;
  } cases[] = {
      {Reply("y", "255"), 255},
      {Reply("n", "-32768"), -32768},
      {Reply("q", "65535"), 65535},
      {Reply("i", "-2147483648"), -2147483648LL},
      {Reply("u", "4294967295"), 4294967295LL},
      {Reply("x", "-9223372036854775808"), INT64_MIN},
      {Reply("t", "9223372036854775807"), INT64_MAX},
      {Reply("d", "-7.9"), -7},
      {EmptyReply(), 12345},  // nothing to store: the destination keeps its value
      {ErrorReply("org.wicd.daemon.Error.Busy"), 12345},
  };
  WicdStandin wicd(bus_.Address());
  auto client = Connect();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    wicd.SetAnswers({{"GetSignalDisplayType", c.entry}});
    // Set afresh in each round to a number that no reply carries, so a destination left alone can
    // be told from one that was written.
    int64_t value = 12345;
    auto call = client->Daemon->Method("GetSignalDisplayType");
    client->Daemon->Get(call, value);
    EXPECT_EQ(value, c.expected);
  }

  // Several destinations of different kinds, filled in order; arguments pass unchanged.
  wicd.SetAnswers({{"GetWirelessIP",
                    Replies({Reply("s", Text("10.1.2.3")), Reply("b", "true"), Reply("i", "7")})}});
  wicd.ClearCalls();
  std::string ip;
  bool flag = false;
  int32_t small = 0;
  // The space in "a b" and the empty second argument must both arrive: the log shows them as "a
  // b", "" and neither is split or dropped.
  auto call = client->Wifi->Method("GetWirelessIP", std::string("a b"), std::string(""));
  client->Wifi->Get(call, ip, flag, small);
  EXPECT_EQ(ip, "10.1.2.3");
  EXPECT_TRUE(flag);
  EXPECT_EQ(small, 7);
  EXPECT_THAT(wicd.Calls(), ElementsAre(WifiCall("GetWirelessIP", "\"a b\", \"\"")));

  // A method the object does not offer is an empty reply too.
  auto missing = client->Wifi->Method("NoSuchMethod");
  // The call itself does not throw. A failed call tests as false and carries the D-Bus error text,
  // here the standard UnknownMethod error.
  EXPECT_FALSE(missing);
  EXPECT_THAT(missing.Error(), HasSubstr("UnknownMethod"));
}

// Replies that cannot be stored stop the program with "Failed: " and the reason.
struct FatalCase {
  // The message is a regular expression, so brackets that belong to the text are escaped in the
  // cases.
  const char* name;
  Answers changes;
  bool askStrength;  // WifiStrength, otherwise IsWifiConnectedNow
  const char* message;
  friend void PrintTo(const FatalCase& c, std::ostream* os) { *os << c.name; }
};

class FatalReplyTest : public WicdClientTest, public ::testing::WithParamInterface<FatalCase> {};

// Connect without an argument uses the launcher's sink, for which an unusable reply is fatal. The
// "threadsafe" style starts the test again in a new process, so the dying child has a bus and a
// daemon of its own.
TEST_P(FatalReplyTest, StopsWithFailed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  WicdStandin wicd(bus_.Address(), With(Connected(), GetParam().changes));
  // The client is made inside the statement, so only the child process connects and ends; the
  // parent just checks exit code 2 and the text on standard error.
  EXPECT_EXIT(
      {
        auto client = Connect();
        if (GetParam().askStrength)
          client->WifiStrength();
        else
          client->IsWifiConnectedNow();
      },
      ::testing::ExitedWithCode(2), std::string("^Failed: ") + GetParam().message);
}

// The last case sends 18446744073709551615, the largest uint64, which is above the int64 limit of
// 9223372036854775807. It must be refused and not wrap round to -1, which would pass for a real
// strength.
INSTANTIATE_TEST_SUITE_P(
    Cases, FatalReplyTest,
    ::testing::Values(FatalCase{"StringDisplayType",
                                {{"GetSignalDisplayType", Reply("s", Text("1"))}},
                                true,
                                "cannot store \"1\" \\(D-Bus type s\\) in an integer"},
                      FatalCase{"IntegerWhereBooleanExpected",
                                {{"CheckIfWirelessConnecting", Reply("i", "0")}},
                                false,
                                "cannot store int32\\(0\\) \\(D-Bus type i\\) in a boolean"},
                      FatalCase{"TwoValuesForOne",
                                {{"GetWirelessIP",
                                  Replies({Reply("s", Text("10.0.0.2")), Reply("i", "1")})}},
                                false,
                                "the reply carries 2 values for 1 destinations"},
                      FatalCase{"IntegerTooLarge",
                                {{"GetCurrentDBMStrength", Reply("t", "18446744073709551615")}},
                                true,
                                "the value uint64\\(18446744073709551615\\) does not fit"}),
    [](const auto& info) { return info.param.name; });

// Without the fixture, whose working bus would hide the failure. Here Init itself ends the
// program, before any question is asked; the pattern wants the D-Bus error FileNotFound, as the
// socket's path does not exist.
TEST(WicdClientInitTest, NoBusStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  pocketron::test::ScopedEnv systemBus("DBUS_SYSTEM_BUS_ADDRESS",
                                       "unix:path=/nonexistent/pocketron/bus");
  EXPECT_EXIT(
      {
        auto client = sysres::DBUS::NewDBus();
        client->Gate.Problems = &pocketron::test::LauncherProblems();
        client->Init();
      },
      ::testing::ExitedWithCode(2), "^Failed to connect to system bus:.*FileNotFound");
}

// Standard output sent to a file while a test needs to read it.
class StdoutToFile {
 public:
  StdoutToFile() {
    // A writable array, because mkstemp puts the real name in place of the X's; path_ is copied
    // only after that.
    char name[] = "/tmp/pocketron-stdout-XXXXXX";
    fd_ = mkstemp(name);
    path_ = name;
    // Text printed earlier may still sit in stdio's buffer. Flushed now it goes to the old output;
    // later it would land in the file.
    fflush(stdout);
    saved_ = dup(1);
    // Redirects descriptor 1 itself, so output is caught whether it comes through stdio or is
    // written straight to the descriptor.
    dup2(fd_, 1);
  }
  ~StdoutToFile() {
    // Again before the switch, so that what was printed during the capture goes to the file and
    // does not appear on the restored output.
    fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
    close(fd_);
    unlink(path_.c_str());
  }
  // Shows what has reached the file so far; text still in stdio's buffer is not part of it.
  std::string Text() const { return pocketron::test::detail::ReadFile(path_); }
  // Waits until the output holds the text, at most `limit`.
  bool WaitFor(const std::string& text, std::chrono::milliseconds limit) const {
    auto deadline = std::chrono::steady_clock::now() + limit;
    // Looks before it checks the time, so text that is already there counts even with a limit of
    // zero.
    while (Text().find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

 private:
  std::string path_;
  int fd_ = -1;
  int saved_ = -1;
};

TEST_F(WicdClientTest, ListenSignalPrintsSignalsSentToItUntilTheBusEnds) {
  WicdStandin wicd(bus_.Address(), Connected());
  auto client = Connect();
  // The bus gives each connection a unique name, and a signal sent to that name reaches this
  // client alone.
  std::string listener = client->Conn->getUniqueName();
  // A second connection to the same private bus, as the signals have to come from somebody other
  // than the listener.
  auto sender = sdbus::createSystemBusConnection();
  std::string from = sender->getUniqueName();
  auto object = sdbus::createObject(*sender, "/org/pocketron/test");
  // One signal is printed twice on one line: first in a short form (-5, [1 2]), then in a form
  // that shows the types (int32(-5), Array<u>{...}). The sender's unique name appears in both.
  std::string expected =
      "{Sender:" + from +
      " Path:/org/pocketron/test Name:org.pocketron.Test.Hello Body:[hi \"there\" -5 [1 2] "
      "map[k:7] /a/b]} sysres::DBUS::Signal{Sender:\"" +
      from +
      "\", Path:\"/org/pocketron/test\", Name:\"org.pocketron.Test.Hello\", Body:{\"hi "
      "\\\"there\\\"\", int32(-5), Array<u>{uint32(1), uint32(2)}, "
      "Array<{sv}>{DictEntry{\"k\", Variant{int64(7)}}}, ObjectPath(\"/a/b\")}}\n";

  // Results are kept here and checked after the block. Inside it standard output is the file, so a
  // failure message would be lost with it, and an early return would destroy a thread that is
  // still running.
  bool printed = false, connected = false, ended = false;
  int64_t strength = 0;
  std::string text;
  {
    StdoutToFile out;
    // Lets the test wait for the end of ListenSignal with a time limit, which join does not offer.
    std::promise<void> done;
    std::thread listening([&] {
      client->ListenSignal();
      done.set_value();
    });
    // Signals count from the moment ListenSignal has registered, which nothing shows from
    // outside: send until one arrives. Then a broadcast, which it must not see, and a last one
    // addressed to it, which it must.
    auto hello = [&](const char* member) {
      auto signal = object->createSignal("org.pocketron.Test", member);
      // The destination makes this a signal for one receiver; without it the bus would treat it as
      // a broadcast.
      signal.setDestination(listener);
      signal << std::string("hi \"there\"") << int32_t(-5) << std::vector<uint32_t>{1, 2}
             << std::map<std::string, sdbus::Variant>{{"k", sdbus::Variant(int64_t(7))}}
             << sdbus::ObjectPath("/a/b");
      object->emitSignal(signal);
    };
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Sends again about every 50 ms for up to 10 s, so "Hello" may be printed more than once. That
    // does no harm, as WaitFor only looks for one full line.
    do hello("Hello");
    while (!out.WaitFor(expected, std::chrono::milliseconds(50)) &&
           std::chrono::steady_clock::now() < deadline);
    auto broadcast = object->createSignal("org.pocketron.Test", "ToEveryone");
    broadcast << std::string("not for the listener");
    object->emitSignal(broadcast);
    // Sent after the broadcast on the same connection, and the bus keeps that order. Once "Bye"
    // has been printed, a broadcast that had got through would be in the output already, so its
    // absence can be checked without a further wait.
    hello("Bye");
    std::string bye = expected;
    // The name occurs twice in the line. The first replacement removes the first match, so the
    // same search then finds the second.
    bye.replace(bye.find("Test.Hello"), 10, "Test.Bye");
    bye.replace(bye.find("Test.Hello"), 10, "Test.Bye");
    printed = out.WaitFor(bye, std::chrono::seconds(10));
    // The reader runs beside the synchronous questions of the title bar.
    connected = client->IsWifiConnectedNow();
    strength = client->WifiStrength();
    text = out.Text();
    // Ending the bus is what makes ListenSignal return, so it has to come after the questions
    // above and before the wait for the thread.
    bus_.Stop();
    ended = done.get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    listening.join();
  }
  // The captured text is attached, because the file is gone by now and a mismatch could not be
  // looked at otherwise.
  EXPECT_TRUE(printed) << text;
  EXPECT_TRUE(connected);
  EXPECT_EQ(strength, -55);
  EXPECT_THAT(text, Not(HasSubstr("ToEveryone")));
  EXPECT_TRUE(ended);
}

}  // namespace
