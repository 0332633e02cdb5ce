#pragma once
// The checker's problem sink: collects the readers' findings and writes them sorted.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "sysres/problems.h"

namespace check {

struct Summary {
  int64_t Errors = 0;
  int64_t Warnings = 0;
  int64_t Notes = 0;
};

class Findings : public sysres::ProblemSink {
 public:
  // Keeps the finding (its path made plain: "a//b" and "skin/../x" as the working directory
  // reads them), once, however often the readers meet it.
  void Report(const sysres::Problem& problem) override;
  bool Checking() const override { return true; }

  // Sorted by path in byte order, in the order found for one path: one line per finding and a
  // summary line, or one JSON object.
  Summary Write(FILE* out, bool json) const;

 private:
  std::vector<sysres::Problem> found_;
};

// A JSON string literal; bytes that are not UTF-8 are read as Latin-1.
std::string JsonString(const std::string& text);

}  // namespace check
