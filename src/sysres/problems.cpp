/*
 * Hands back the sink as a reference, aborting when it is null.
 */
#include "sysres/problems.h"

#include "vexilo/log/log.h"

namespace sysres {

ProblemSink& Given(ProblemSink* sink) {
  if (sink == nullptr) vexilo::log::Abort("a reader was given no problem sink");
  return *sink;
}

}  // namespace sysres
