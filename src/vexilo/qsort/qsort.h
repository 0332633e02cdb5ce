#pragma once
// The integer sort that the polygon fill orders its edge crossings with.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vexilo::qsort {

// A new array with the same values in ascending order; the input is left as it is. Pivots
// come from a process-wide generator that nothing seeds, so they affect only the speed.
std::vector<int64_t> QuickSort(const std::vector<int64_t>& values);

namespace detail {

// The same three-way quicksort done in place on [first, last), without the copies.
void SortInPlace(int64_t* first, int64_t* last);

// Reference: the plain form, three new arrays (less, equal, greater) per level.
std::vector<int64_t> QuickSortPlain(const std::vector<int64_t>& values);

// A uniformly random index below n (n > 0) from the process-wide generator; safe from any
// thread.
std::size_t RandomIndex(std::size_t n);

}  // namespace detail

}  // namespace vexilo::qsort
