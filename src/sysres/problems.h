#pragma once
// What the shell's readers meet and cannot use as given, and where they hand it. Each program
// makes one sink at its top and gives it to the objects that read: a reader reports the problem
// with what it does instead and, once Report returns, goes on with that. The sink decides what a
// report does: the launcher's ends the program with the stop the problem carries, the shell
// program's writes a line, the checker's keeps a finding. Nothing is installed process-wide.
#include <string>
#include <utility>

namespace sysres {

enum class Severity { Error, Warning, Note };

// How a program that stops at its problems (the launcher) ends at one: not at all (it goes on,
// saying nothing), with a logged stop, or with an abort.
enum class Stop : unsigned char { None, Logged, Abort };

struct Problem {
  Problem() = default;
  Problem(std::string path, Severity level, std::string message, Stop ends = Stop::None,
          std::string stopMessage = {})
      : Path(std::move(path)),
        Level(level),
        Message(std::move(message)),
        Ends(ends),
        StopMessage(std::move(stopMessage)) {}

  std::string Path;  // the file or service concerned, as the reader named it
  Severity Level = Severity::Error;
  std::string Message;  // what is wrong and what is used instead
  // The launcher's stop at this problem, with its own message.
  Stop Ends = Stop::None;
  std::string StopMessage;
};

class ProblemSink {
 public:
  virtual ~ProblemSink() = default;
  // May be called from the status workers' threads; returns unless the program ends here.
  virtual void Report(const Problem& problem) = 0;
  // A problem that no program stops at.
  void Report(const std::string& path, Severity level, const std::string& message) {
    Report(Problem{path, level, message});
  }
  // A checker's sink: the readers also report what only a skin or menu author needs to know
  // (unknown keys, defaults taken, entries skipped, sizes...), and change nothing on disk.
  virtual bool Checking() const { return false; }
  // The sink of a program that ends at the first problem carrying a stop (the launcher): the
  // readers then read as that program always has (pictures at full size, no replacement looked
  // for before the stop, lines in its order), since what follows a problem is never reached.
  virtual bool Stops() const { return false; }
};

// The sink an object was given by the program that made it; an object that reads without one
// is a fault of that program.
ProblemSink& Given(ProblemSink* sink);

}  // namespace sysres
