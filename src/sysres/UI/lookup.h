#pragma once
// The one way to read a shell table that may not hold a name.
#include <memory>
#include <type_traits>

namespace sysres::UI {

namespace detail {
template <typename T>
struct IsUniquePtr : std::false_type {};
template <typename T, typename D>
struct IsUniquePtr<std::unique_ptr<T, D>> : std::true_type {};
}  // namespace detail

// The value stored under key, or a value-initialised default (0, null, "") when the table misses.
// For a table of owning handles the result is the plain, non-owning pointer (null on a miss).
template <typename Map, typename Key>
auto Lookup(const Map& table, const Key& key) {
  using Mapped = typename Map::mapped_type;
  auto it = table.find(key);
  if constexpr (detail::IsUniquePtr<Mapped>::value) {
    return it == table.end() ? static_cast<typename Mapped::pointer>(nullptr) : it->second.get();
  } else {
    return it == table.end() ? Mapped{} : it->second;
  }
}

}  // namespace sysres::UI
