#pragma once
// Page layouts put off until the page is needed, for a program that shows its first picture
// before the whole menu is laid out. Each page's layout runs once: when the page is made
// current, or in its turn when the program has nothing else to do.
#include <deque>
#include <functional>
#include <unordered_map>

namespace sysres::UI {

class PageInterface;

class LayoutBacklog {
 public:
  // Puts off the page's layout; a page already waiting keeps the layout it was given first.
  void Add(PageInterface* page, std::function<void()> layout);
  // Runs the page's layout now if it is still waiting; the layouts it puts off in turn wait.
  void Ensure(PageInterface* page);
  // Runs the oldest waiting layout; false when none was waiting.
  bool Step();
  bool Empty() const { return layouts_.empty(); }

 private:
  std::deque<PageInterface*> order_;  // may still name pages that Ensure has laid out
  std::unordered_map<PageInterface*, std::function<void()>> layouts_;
};

}  // namespace sysres::UI
