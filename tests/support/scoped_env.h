#pragma once
// An environment variable set for one scope.
#include <stdlib.h>

#include <optional>
#include <string>

namespace pocketron::test {

// Sets an environment variable for its lifetime (e.g. DBUS_SYSTEM_BUS_ADDRESS for a test) and puts
// the old value back after.
class ScopedEnv {
 public:
  ScopedEnv() = default;
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() { Restore(); }
  void Restore() {
    if (!name_) return;
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
    name_ = nullptr;
  }

 private:
  const char* name_ = nullptr;
  std::optional<std::string> old_;
};

}  // namespace pocketron::test
