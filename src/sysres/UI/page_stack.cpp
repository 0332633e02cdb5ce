/*
 * Keeps the entered pages as a linked list whose entries are made by Push and deleted by Pop, both
 * under the same lock; the pages themselves are not deleted here.
 */
#include "sysres/UI/page_stack.h"

namespace sysres::UI {

PageStack::~PageStack() {
  // Takes no lock, so no other thread may still be using the stack.
  while (head != nullptr) {
    element* below = head->next;
    delete head;
    head = below;
  }
}

void PageStack::Push(PageInterface* page) {
  std::lock_guard<std::mutex> guard(lock);
  head = new element{page, head};
  Size.fetch_add(1, std::memory_order_relaxed);
}

PageInterface* PageStack::Pop() {
  std::lock_guard<std::mutex> guard(lock);
  if (head == nullptr) return nullptr;
  element* top = head;
  PageInterface* page = top->data;
  head = top->next;
  delete top;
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
