#pragma once
// Pages read and laid out later, for a program that shows its first picture before it has
// read and laid out the whole menu. A page's jobs (its folder's reading, then its layout) run
// once each and in the order they were added: all of them when the page is made current, or
// one at a time when the program has nothing else to do.
#include <deque>
#include <functional>
#include <unordered_map>

namespace sysres::UI {

class PageInterface;

class LayoutBacklog {
 public:
  // Puts off a job of the page, after the ones it already waits for.
  void Add(PageInterface* page, std::function<void()> job);
  // Runs every job the page still waits for, now; the jobs they add for other pages wait.
  void Ensure(PageInterface* page);
  // Runs the oldest job still waiting; false when none was waiting.
  bool Step();
  bool Empty() const { return jobs_.empty(); }

 private:
  // Runs the page's next job; false when it waits for none.
  bool runNext(PageInterface* page);

  std::deque<PageInterface*> order_;  // a page once for each job added; Ensure may run it sooner
  std::unordered_map<PageInterface*, std::deque<std::function<void()>>> jobs_;
};

}  // namespace sysres::UI
