#pragma once
// Where the shell's readers report what they could not use as given. With no sink installed
// (the launcher) every such problem keeps its fatal stop; a program that installs a sink (the
// shell program, the skin and menu checker) gets a report instead and the reader goes on with
// its fallback.
#include <string>

namespace sysres {

enum class Severity { Error, Warning, Note };

struct Problem {
  std::string Path;  // the file or service concerned, as the reader named it
  Severity Level = Severity::Error;
  std::string Message;  // what is wrong and what is used instead
};

class ProblemSink {
 public:
  virtual ~ProblemSink() = default;
  virtual void Report(const Problem& problem) = 0;
  // A checker's sink: the readers also report what only a skin or menu author needs to know
  // (unknown keys, defaults taken, entries skipped, sizes...), and change nothing on disk.
  virtual bool Checking() const { return false; }
};

// Installed once at start-up, before the shell's start-up; not owned. Null restores the stops.
void SetProblemSink(ProblemSink* sink);
ProblemSink* CurrentProblemSink();

// Hands the problem to the installed sink; false when there is none, so a reader writes
//   if (!ReportProblem({path, Severity::Error, "... ; using ... instead"})) <its fatal stop>;
bool ReportProblem(const Problem& problem);

// The same for a reader that goes on either way: without a sink the problem goes nowhere.
void Report(const std::string& path, Severity level, const std::string& message);
// The installed sink is a checker's (see ProblemSink::Checking).
bool Checking();

}  // namespace sysres
