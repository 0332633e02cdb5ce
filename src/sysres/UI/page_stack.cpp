#include "sysres/UI/page_stack.h"

namespace sysres::UI {

PageStack::~PageStack() {
  // One entry at a time: letting head's destructor free the chain would recurse once per entry.
  while (head != nullptr) head = std::move(head->next);
}

void PageStack::Push(PageInterface* page) {
  std::lock_guard<std::mutex> guard(lock);
  auto top = std::make_unique<element>();
  top->data = page;
  top->next = std::move(head);
  head = std::move(top);
  Size.fetch_add(1, std::memory_order_relaxed);
}

PageInterface* PageStack::Pop() {
  std::lock_guard<std::mutex> guard(lock);
  if (head == nullptr) return nullptr;
  PageInterface* page = head->data;
  head = std::move(head->next);
  Size.fetch_sub(1, std::memory_order_relaxed);
  return page;
}

int64_t PageStack::Length() const {
  return Size.load(std::memory_order_relaxed);
}

std::unique_ptr<PageStack> NewPageStack() {
  return std::make_unique<PageStack>();
}

}  // namespace sysres::UI
