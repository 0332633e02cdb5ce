// The integer sort of the qsort module.
#include "vexilo/qsort/qsort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <thread>
#include <vector>

namespace qs = vexilo::qsort;

namespace {

// The unsorted input is compared again after the sort, so an implementation that sorts the
// caller's elements and returns a copy fails here. The repeated 3 must come back twice.
TEST(QuickSort, SortsAndLeavesTheInputAsItWas) {
  const std::vector<int64_t> in{3, 1, 3, 2};
  EXPECT_EQ(qs::QuickSort(in), (std::vector<int64_t>{1, 2, 3, 3}));
  EXPECT_EQ(in, (std::vector<int64_t>{3, 1, 3, 2}));
}

TEST(QuickSort, SmallAndExtremeInputs) {
  EXPECT_EQ(qs::QuickSort({}), std::vector<int64_t>{});
  EXPECT_EQ(qs::QuickSort({-5}), std::vector<int64_t>{-5});
  EXPECT_EQ(qs::QuickSort({2, 1}), (std::vector<int64_t>{1, 2}));
  // INT64_MAX minus INT64_MIN does not fit in 64 bits, so a sort that compared by subtracting
  // would order these wrongly. The repeated minimum must survive as well.
  EXPECT_EQ(qs::QuickSort({INT64_MAX, INT64_MIN, 0, INT64_MIN}),
            (std::vector<int64_t>{INT64_MIN, INT64_MIN, 0, INT64_MAX}));
  // With equal elements no pivot can split the range by value, so this checks that the sort still
  // ends and keeps all 100.
  EXPECT_EQ(qs::QuickSort(std::vector<int64_t>(100, 7)), std::vector<int64_t>(100, 7));
}

// The in-place sort, the plain three-array form and std::sort agree on random input of odd
// sizes, with many repeats, already sorted and reversed runs.
TEST(QuickSort, InPlaceAndPlainFormsAgreeWithStdSort) {
  std::mt19937_64 rng(12345);
  for (size_t n : {3u, 5u, 11u, 12u, 13u, 31u, 257u, 1001u, 4099u}) {
    for (int64_t spread : {INT64_C(3), INT64_C(1000), INT64_MAX}) {
      // A spread of 3 allows just the seven values -3 to 3, so 4099 elements are nearly all
      // repeats. Negating INT64_MAX is still in range; INT64_MIN itself is never drawn.
      std::uniform_int_distribution<int64_t> dist(-spread, spread);
      std::vector<int64_t> v(n);
      for (auto& x : v) x = dist(rng);
      std::vector<int64_t> want = v;
      std::sort(want.begin(), want.end());
      // The same elements go in as drawn, ascending and descending, so one expected result serves
      // for the three orders.
      for (const auto& in : {v, want, std::vector<int64_t>(want.rbegin(), want.rend())}) {
        SCOPED_TRACE(testing::Message() << "n " << n << " spread " << spread);
        EXPECT_EQ(qs::QuickSort(in), want);
        EXPECT_EQ(qs::detail::QuickSortPlain(in), want);
        std::vector<int64_t> inPlace = in;
        qs::detail::SortInPlace(inPlace.data(), inPlace.data() + inPlace.size());
        EXPECT_EQ(inPlace, want);
      }
    }
  }
}

TEST(QuickSort, TheSharedGeneratorServesManyThreadsAtOnce) {
  std::vector<int64_t> in(500);
  // 503 is prime and does not divide 7919, so the 500 values are distinct: i = 1 gives 374, i = 2
  // gives 245.
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<int64_t>((i * 7919) % 503);
  std::vector<int64_t> want = in;
  std::sort(want.begin(), want.end());
  // An int per thread gives each one a memory location of its own. In a vector of bool,
  // neighbouring flags would share a word and the threads' writes would race.
  std::vector<int> ok(8, 0);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < ok.size(); ++t) {
    threads.emplace_back([&, t] {
      bool all = true;
      for (int round = 0; round < 200; ++round) all = all && qs::QuickSort(in) == want;
      ok[t] = all;
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(ok, std::vector<int>(ok.size(), 1));
}

TEST(QuickSort, RandomIndexStaysBelowItsBoundAndReachesEveryIndex) {
  std::vector<int> seen(7, 0);
  for (int i = 0; i < 2000; ++i) {
    const size_t k = qs::detail::RandomIndex(seen.size());
    // A fatal check, because the next line would write outside seen if the index were too large.
    ASSERT_LT(k, seen.size());
    seen[k]++;
  }
  // Seven indices share 2000 draws, about 286 each if they are evenly spread, so an index that
  // never turns up means it cannot be reached rather than bad luck.
  for (int count : seen) EXPECT_GT(count, 0);
  EXPECT_EQ(qs::detail::RandomIndex(1), 0u);
}

}  // namespace
