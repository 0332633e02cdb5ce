#include "sysres/UI/layout_backlog.h"

#include <utility>

namespace sysres::UI {

void LayoutBacklog::Add(PageInterface* page, std::function<void()> job) {
  jobs_[page].push_back(std::move(job));
  order_.push_back(page);
}

bool LayoutBacklog::runNext(PageInterface* page) {
  auto it = jobs_.find(page);
  if (it == jobs_.end()) return false;
  // Out of the table before it runs: a job may add others, and never runs twice.
  std::function<void()> job = std::move(it->second.front());
  it->second.pop_front();
  if (it->second.empty()) jobs_.erase(it);
  job();
  return true;
}

void LayoutBacklog::Ensure(PageInterface* page) {
  while (runNext(page)) {
  }
}

bool LayoutBacklog::Step() {
  while (!order_.empty()) {
    PageInterface* page = order_.front();
    order_.pop_front();
    if (runNext(page)) return true;
  }
  return false;
}

}  // namespace sysres::UI
