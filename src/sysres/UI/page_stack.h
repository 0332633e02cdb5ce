#pragma once
// The pages entered on the way down into sub-menus: a last-in, first-out list with its own lock.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace sysres::UI {

class PageInterface;

class PageStack {
 public:
  PageStack() = default;
  PageStack(const PageStack&) = delete;
  PageStack& operator=(const PageStack&) = delete;
  ~PageStack();

  // Under the lock: the page becomes the new top.
  void Push(PageInterface* page);
  // Under the lock: takes the top page off and returns it; null (and no change) when empty.
  PageInterface* Pop();
  // The number of pages, read without the lock.
  int64_t Length() const;

 private:
  // One entry. Each entry owns the one below it; the pages are not owned.
  struct element {
    PageInterface* data = nullptr;  // not owned
    std::unique_ptr<element> next;  // the entry below; null at the bottom
  };

  std::mutex lock;  // guards head and Size during Push and Pop
  std::unique_ptr<element> head;
  // Written only under the lock; atomic so that Length may read it while another thread
  // pushes or pops.
  std::atomic<int64_t> Size{0};
};

// An empty stack with a lock of its own.
std::unique_ptr<PageStack> NewPageStack();

}  // namespace sysres::UI
