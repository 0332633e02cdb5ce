#include "vexilo/qsort/qsort.h"

#include <atomic>
#include <random>
#include <utility>

namespace vexilo::qsort {

namespace detail {

namespace {

// splitmix64 over one atomic counter: lock-free, process-wide, safe from any thread, and
// nothing seeds it (it starts at a fixed value).
class SharedGenerator {
 public:
  using result_type = uint64_t;
  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return UINT64_MAX; }
  result_type operator()() {
    uint64_t z =
        state().fetch_add(0x9E3779B97F4A7C15ULL, std::memory_order_relaxed) + 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

 private:
  static std::atomic<uint64_t>& state() {
    static std::atomic<uint64_t> s{0};
    return s;
  }
};

// Below this size the order is settled by insertion; pivots only ever changed the speed.
constexpr std::ptrdiff_t kSmall = 12;

void insertionSort(int64_t* first, int64_t* last) {
  for (int64_t* i = first + 1; i < last; ++i) {
    const int64_t v = *i;
    int64_t* j = i;
    for (; j > first && *(j - 1) > v; --j) *j = *(j - 1);
    *j = v;
  }
}

}  // namespace

size_t RandomIndex(size_t n) {
  SharedGenerator gen;
  return std::uniform_int_distribution<size_t>(0, n - 1)(gen);
}

void SortInPlace(int64_t* first, int64_t* last) {
  while (last - first > 1) {
    if (last - first <= kSmall) {
      insertionSort(first, last);
      return;
    }
    const int64_t pivot = first[RandomIndex(static_cast<size_t>(last - first))];
    // Three-way partition: [first, lt) < pivot, [lt, gt) == pivot, [gt, last) > pivot.
    int64_t* lt = first;
    int64_t* i = first;
    int64_t* gt = last;
    while (i < gt) {
      if (*i < pivot) {
        std::swap(*lt++, *i++);
      } else if (*i > pivot) {
        std::swap(*i, *--gt);
      } else {
        ++i;
      }
    }
    // Recurse into the smaller side, loop on the larger: the stack stays logarithmic.
    if (lt - first < last - gt) {
      SortInPlace(first, lt);
      first = gt;
    } else {
      SortInPlace(gt, last);
      last = lt;
    }
  }
}

std::vector<int64_t> QuickSortPlain(const std::vector<int64_t>& values) {
  if (values.size() < 2) return values;
  const int64_t pivot = values[RandomIndex(values.size())];
  std::vector<int64_t> less, equal, greater;
  for (int64_t v : values) {
    if (v < pivot) {
      less.push_back(v);
    } else if (v == pivot) {
      equal.push_back(v);
    } else {
      greater.push_back(v);
    }
  }
  std::vector<int64_t> out = QuickSortPlain(less);
  out.insert(out.end(), equal.begin(), equal.end());
  const std::vector<int64_t> tail = QuickSortPlain(greater);
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

}  // namespace detail

std::vector<int64_t> QuickSort(const std::vector<int64_t>& values) {
  std::vector<int64_t> out = values;
  detail::SortInPlace(out.data(), out.data() + out.size());
  return out;
}

}  // namespace vexilo::qsort
