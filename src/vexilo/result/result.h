#pragma once
// The outcome of an operation that may fail without stopping the program: a value, or the text
// that says why there is none. The text is the one the messages quote, as the failing layer
// wrote it; a caller that stops or reports adds its own words around it.
#include <string>
#include <utility>

namespace vexilo {

template <typename T>
class Result {
 public:
  // A success holding T's default value.
  Result() = default;
  // A success holding the value.
  Result(T value) : Value(std::move(value)) {}
  // A failure with its reason; its value is T's default (a null picture, no names, 0).
  static Result Failure(std::string error) {
    Result result;
    result.Fail(std::move(error));
    return result;
  }
  // Turns this into a failure, dropping the value.
  void Fail(std::string error) {
    Value = T{};
    error_ = std::move(error);
    failed_ = true;
  }

  // True for a success. A failure is one whatever its text, even an empty one.
  explicit operator bool() const { return !failed_; }
  // Why it failed; "" for a success.
  const std::string& Error() const { return error_; }

  T Value{};

 private:
  std::string error_;
  bool failed_ = false;
};

}  // namespace vexilo
