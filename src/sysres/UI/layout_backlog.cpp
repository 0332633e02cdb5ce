#include "sysres/UI/layout_backlog.h"

#include <utility>

namespace sysres::UI {

void LayoutBacklog::Add(PageInterface* page, std::function<void()> layout) {
  if (layouts_.emplace(page, std::move(layout)).second) order_.push_back(page);
}

void LayoutBacklog::Ensure(PageInterface* page) {
  auto it = layouts_.find(page);
  if (it == layouts_.end()) return;
  // Out of the table before it runs: a layout may add others, and never runs twice.
  std::function<void()> layout = std::move(it->second);
  layouts_.erase(it);
  layout();
}

bool LayoutBacklog::Step() {
  while (!order_.empty()) {
    PageInterface* page = order_.front();
    order_.pop_front();
    if (layouts_.count(page) != 0) {
      Ensure(page);
      return true;
    }
  }
  return false;
}

}  // namespace sysres::UI
