/*
 * Keeps the current Wi-Fi reading up to date on a thread of its own, so that other threads can
 * fetch it under a short lock without waiting for the bus. Each turn of run connects if needed,
 * dispatches bus signals, chooses the daemon again if a bus name changed hands, reads if a signal
 * or the timer asks for it, and sleeps. The signal handlers only set flags, so the bus calls are
 * made from the loop and not from inside a handler. Stop sets a flag and wakes the sleep through a
 * pipe; the destructor then joins the thread.
 */
#include "sysres/DBUS/network_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>

#include "sysres/problems.h"

namespace sysres::DBUS {

namespace {

// The arg0 condition limits the signal to this one name; otherwise every program joining or
// leaving the bus would wake the thread.
std::string ownerRule(Daemon daemon) {
  return std::string(
             "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop."
             "DBus',member='NameOwnerChanged',arg0='") +
         DaemonBusName(daemon) + "'";
}

}  // namespace

NetworkWatch::NetworkWatch(DBus* wicd, std::optional<Daemon> forced)
    : wicd_(wicd), forced_(forced) {
  // Non-blocking, so that Stop cannot hang on a full pipe. If the pipe cannot be made, poll
  // ignores the -1 and Stop takes effect when the current sleep runs out.
  if (::pipe2(wakeFds_, O_CLOEXEC | O_NONBLOCK) != 0) wakeFds_[0] = wakeFds_[1] = -1;
}

NetworkWatch::~NetworkWatch() {
  Stop();
  // Joined before the pipe is closed, because the thread may still be polling its read end.
  if (thread_.joinable()) thread_.join();
  for (int fd : wakeFds_) {
    if (fd >= 0) ::close(fd);
  }
}

bool NetworkWatch::IsWifiConnectedNow() {
  std::lock_guard lock(mu_);
  return reading_.Connected;
}

// Takes the lock separately from IsWifiConnectedNow, so a new reading may be published between the
// two calls.
int64_t NetworkWatch::WifiStrength() {
  std::lock_guard lock(mu_);
  return reading_.Strength;
}

void NetworkWatch::Start(std::function<void()> changed) {
  // Stop does not join, so the thread stays joinable after it and a later Start does nothing. The
  // callback is stored before the thread begins, since that thread reads it without a lock.
  if (thread_.joinable()) return;
  changed_ = std::move(changed);
  thread_ = std::thread([this] { run(); });
}

void NetworkWatch::Stop() {
  // Set before the byte is written, so that the woken thread sees it. This only asks the thread to
  // end and does not wait for it.
  stop_ = true;
  if (wakeFds_[1] >= 0) {
    const char byte = 1;
    (void)!::write(wakeFds_[1], &byte, 1);
  }
}

void NetworkWatch::publish(const WifiReading& reading) {
  bool changed = false;
  {
    std::lock_guard lock(mu_);
    changed = !(reading == reading_);
    reading_ = reading;
  }
  // Called after the lock is released, so the callback may ask for the new reading without a
  // deadlock. It runs on the watching thread.
  if (changed && changed_) changed_();
}

bool NetworkWatch::connect() {
  daemonSlots_.clear();
  ownerSlots_.clear();
  reader_.reset();
  conn_.reset();
  try {
    conn_ = sdbus::createSystemBusConnection();
    for (Daemon daemon : kDaemonOrder) {
      ownerSlots_.push_back(
          conn_->addMatch(ownerRule(daemon), [this](sdbus::Message&) { ownersChanged_ = true; }));
    }
  } catch (const sdbus::Error& e) {
    // A half-registered connection is given up as a whole; an empty conn_ is what makes run try
    // again.
    ownerSlots_.clear();
    conn_.reset();
    // One report for each outage: the flag is cleared only by a connection that succeeds.
    if (!reportedNoBus_) {
      Given(Gate.Problems)
          .Report("system bus", Severity::Error,
                  "the network daemons cannot be asked: " + e.getName() + ": " + e.getMessage() +
                      "; Wi-Fi shown as off, connecting again every " +
                      detail::SpanText(ReconnectEvery));
      reportedNoBus_ = true;
    }
    return false;
  }
  reportedNoBus_ = false;
  return true;
}

void NetworkWatch::use(Daemon daemon) {
  // A new connection starts without a reader while inUse_ still names the old daemon. Without this
  // test the same daemon would look already in use and would not be read again.
  const bool readerMissing = daemon != Daemon::Wicd && daemon != Daemon::None && !reader_;
  if (chosen_ && daemon == inUse_.load() && !readerMissing) return;
  daemonSlots_.clear();
  reader_.reset();
  switch (daemon) {
    case Daemon::NetworkManager:
      reader_ = NewNetworkManagerReader(*conn_, Gate.CallTimeout);
      break;
    case Daemon::ConnMan:
      reader_ = NewConnManReader(*conn_, Gate.CallTimeout);
      break;
    case Daemon::Iwd:
      reader_ = NewIwdReader(*conn_, Gate.CallTimeout);
      break;
    // These two need no reader, which is why run may call this without a connection.
    case Daemon::Wicd:
    case Daemon::None:
      break;
  }
  if (reader_) {
    try {
      for (const std::string& rule : reader_->SignalRules()) {
        daemonSlots_.push_back(
            conn_->addMatch(rule, [this](sdbus::Message&) { readSoon_ = true; }));
      }
    } catch (const sdbus::Error&) {
      // Without its signals the daemon is still polled.
    }
  }
  const Daemon before = inUse_.exchange(daemon);
  // chosen_ makes the first choice count as a change even if it equals the starting value of
  // inUse_.
  if (before != daemon || !chosen_) {
    chosen_ = true;
    Given(Gate.Problems)
        .Report("network", Severity::Note,
                daemon == Daemon::None ? std::string("Wi-Fi from no daemon; shown as off")
                                       : std::string("Wi-Fi from ") + DaemonName(daemon) + " (" +
                                             DaemonBusName(daemon) + ")");
    // Everyone sees the new daemon's answer at once, whatever the old one said.
    Gate.QuietFor(std::chrono::milliseconds(0));
    if (changed_) changed_();
  }
}

void NetworkWatch::read() {
  const Daemon daemon = inUse_.load();
  if (daemon == Daemon::Wicd) {
    if (wicd_ == nullptr) return publish({});
    WifiReading reading;
    reading.Connected = wicd_->IsWifiConnectedNow();
    // The strength is asked for only when connected, which saves calls and keeps the strength at 0
    // while off.
    reading.Strength = reading.Connected ? wicd_->WifiStrength() : 0;
    return publish(reading);
  }
  // During a quiet span the reading is published as off and the daemon is not asked.
  if (!reader_ || !Gate.Open()) return publish({});
  ReadFault fault = ReadFault::None;
  std::string why;
  const WifiReading reading = reader_->Read(fault, why);
  const std::string name = DaemonBusName(daemon);
  switch (fault) {
    case ReadFault::None:
    // An absent daemon is neither reported nor followed by a quiet span.
    case ReadFault::Absent:
      break;
    case ReadFault::TimedOut:
      Gate.QuietFor(Gate.QuietAfterTimeout);
      Given(Gate.Problems)
          .Report(name, Severity::Error,
                  "no answer within " + detail::SpanText(Gate.CallTimeout) + " (" + why +
                      "); Wi-Fi shown as off, asked again in " +
                      detail::SpanText(Gate.QuietAfterTimeout));
      break;
    case ReadFault::Unusable:
      Gate.QuietFor(Gate.QuietAfterBadReply);
      Given(Gate.Problems)
          .Report(name, Severity::Error,
                  "unusable answer: " + why + "; Wi-Fi shown as off, asked again in " +
                      detail::SpanText(Gate.QuietAfterBadReply));
      break;
    case ReadFault::BusLost:
      // Read has returned and its reading is a local copy, so the reader can be destroyed here and
      // the reading still published below.
      dropBus();
      break;
  }
  publish(reading);
}

void NetworkWatch::dropBus() {
  Given(Gate.Problems)
      .Report("system bus", Severity::Error,
              "the connection has ended; Wi-Fi shown as off, connecting again every " +
                  detail::SpanText(ReconnectEvery));
  daemonSlots_.clear();
  ownerSlots_.clear();
  reader_.reset();
  conn_.reset();
}

void NetworkWatch::wait(std::chrono::steady_clock::time_point until) {
  pollfd fds[2] = {{wakeFds_[0], POLLIN, 0}, {-1, 0, 0}};
  // Rounded up, so 0.4 ms left sleeps 1 ms instead of spinning with 0 until the time comes. The
  // lower bound of 0 matters because poll takes a negative time-out as endless.
  int timeout = static_cast<int>(std::max<int64_t>(
      0, std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now())
             .count()));
  if (conn_) {
    try {
      const auto data = conn_->getEventLoopPollData();
      fds[1] = {data.fd, data.events, 0};
      const int busTimeout = data.getPollTimeout();
      if (busTimeout >= 0) timeout = std::min(timeout, busTimeout);
    } catch (const sdbus::Error&) {
      // Returns at once, so that run goes back to the connection and can drop it if it has failed.
      timeout = 0;
    }
  }
  // Sleeps until the bus has a message, the next poll is due or Stop: no work in between.
  ::poll(fds, conn_ ? 2 : 1, timeout);
}

void NetworkWatch::run() {
  // Named, so that a look at the process's threads finds it.
  pthread_setname_np(pthread_self(), "network-watch");
  using Clock = std::chrono::steady_clock;
  Clock::time_point nextConnect = Clock::now();
  Clock::time_point nextPoll = Clock::now();
  while (!stop_) {
    if (!conn_ && Clock::now() >= nextConnect) {
      nextConnect = Clock::now() + ReconnectEvery;
      if (connect()) {
        // Owner changes during the time without a bus were not seen, so the daemon is chosen
        // afresh after each connection.
        ownersChanged_ = true;
      } else {
        // wicd is asked through a client of its own, so a forced wicd stays in use without this
        // connection.
        use(forced_ == Daemon::Wicd ? Daemon::Wicd : Daemon::None);
      }
    }
    if (conn_) {
      try {
        // Handles everything pending before acting, so a burst of signals leads to one reading and
        // not to one each.
        while (conn_->processPendingRequest()) {
        }
      } catch (const sdbus::Error&) {
        dropBus();
        nextConnect = Clock::now() + ReconnectEvery;
        publish({});
        continue;
      }
    }
    if (conn_ && ownersChanged_) {
      // Cleared before the choice is made, so a change that arrives meanwhile sets it again and is
      // not lost. readSoon_ is cleared before its reading for the same reason.
      ownersChanged_ = false;
      use(ChooseDaemon(*conn_, forced_, Gate.CallTimeout));
      readSoon_ = true;
    }
    if (readSoon_ || Clock::now() >= nextPoll) {
      readSoon_ = false;
      read();
      // Counted from the end of the reading, so a slow daemon still gets a full pause between
      // polls.
      nextPoll = Clock::now() + PollEvery;
    }
    if (stop_) break;
    // Without a connection the next attempt may be due before the next poll, so the earlier of the
    // two ends the sleep.
    wait(conn_ ? nextPoll : std::min(nextPoll, nextConnect));
  }
}

}  // namespace sysres::DBUS
