// The page stack: last in, first out, consistent under pushes and pops from several threads.
#include "sysres/UI/page_stack.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

namespace sysres::UI {
namespace {

// The stack only stores and returns the pointers; distinct addresses are enough to tell
// pages apart.
PageInterface* page(std::vector<char>& storage, size_t i) {
  return reinterpret_cast<PageInterface*>(&storage[i]);
}

TEST(PageStackTest, ANewStackIsEmpty) {
  auto stack = NewPageStack();
  EXPECT_EQ(stack->Length(), 0);
  EXPECT_EQ(stack->Pop(), nullptr);
  EXPECT_EQ(stack->Length(), 0);
  EXPECT_NE(NewPageStack().get(), stack.get());
}

TEST(PageStackTest, PagesComeBackInReverseOrder) {
  std::vector<char> storage(2);
  PageInterface* a = page(storage, 0);
  PageInterface* b = page(storage, 1);
  auto stack = NewPageStack();
  stack->Push(a);
  EXPECT_EQ(stack->Length(), 1);
  stack->Push(b);
  EXPECT_EQ(stack->Length(), 2);
  EXPECT_EQ(stack->Pop(), b);
  EXPECT_EQ(stack->Length(), 1);
  EXPECT_EQ(stack->Pop(), a);
  EXPECT_EQ(stack->Length(), 0);
  EXPECT_EQ(stack->Pop(), nullptr);
  EXPECT_EQ(stack->Length(), 0);

  // The same page twice and a null page are stored like any other.
  stack->Push(a);
  stack->Push(nullptr);
  stack->Push(a);
  EXPECT_EQ(stack->Length(), 3);
  EXPECT_EQ(stack->Pop(), a);
  EXPECT_EQ(stack->Pop(), nullptr);
  EXPECT_EQ(stack->Length(), 1);
  EXPECT_EQ(stack->Pop(), a);
}

TEST(PageStackTest, ADestroyedStackReleasesItsEntriesNotItsPages) {
  std::vector<char> storage(100);
  auto stack = NewPageStack();
  for (size_t i = 0; i < storage.size(); ++i) stack->Push(page(storage, i));
  EXPECT_EQ(stack->Length(), 100);
  stack.reset();  // the sanitizer build checks the entries are freed
}

TEST(PageStackTest, ConcurrentPushesAndPopsLoseAndDuplicateNothing) {
  constexpr size_t kThreads = 8;
  constexpr size_t kPerThread = 5000;
  std::vector<char> storage(kThreads * kPerThread);
  auto stack = NewPageStack();
  std::atomic<bool> go{false};
  std::vector<std::vector<PageInterface*>> popped(kThreads);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      for (size_t i = 0; i < kPerThread; ++i) {
        stack->Push(page(storage, t * kPerThread + i));
        // Every other round a pop: it finds at least the page just pushed by someone.
        if (i % 2 == 1) {
          PageInterface* p = stack->Pop();
          EXPECT_NE(p, nullptr);
          popped[t].push_back(p);
        }
        int64_t n = stack->Length();
        EXPECT_GE(n, 0);
        EXPECT_LE(n, static_cast<int64_t>(storage.size()));
      }
    });
  }
  go = true;
  for (std::thread& th : threads) th.join();

  size_t poppedCount = 0;
  for (const auto& v : popped) poppedCount += v.size();
  EXPECT_EQ(stack->Length(), static_cast<int64_t>(storage.size() - poppedCount));

  // Drain: together with what the threads took, every page comes out exactly once.
  std::map<PageInterface*, int> seen;
  for (const auto& v : popped) {
    for (PageInterface* p : v) ++seen[p];
  }
  while (PageInterface* p = stack->Pop()) ++seen[p];
  EXPECT_EQ(stack->Length(), 0);
  EXPECT_EQ(seen.size(), storage.size());
  for (const auto& [p, count] : seen) EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace sysres::UI
