#pragma once
// The median of a benchmark's samples with the lowest and highest beside it, and the counters
// that report them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace benchsupport {

struct Spread {
  double median = 0, low = 0, high = 0;
};

inline Spread SpreadOf(std::vector<double> v) {
  Spread s;
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  s.median = n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  s.low = v.front();
  s.high = v.back();
  return s;
}

// Counters name, name_low and name_high.
inline void ReportSpread(benchmark::State& state, const std::string& name, const Spread& s) {
  state.counters[name] = s.median;
  state.counters[name + "_low"] = s.low;
  state.counters[name + "_high"] = s.high;
}

}  // namespace benchsupport
