/*
 * Writes text to standard output and ends the process on fatal errors. Fatal and Abort share stop
 * and differ in prefix and exit status.
 */
#include "vexilo/log/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace vexilo::log {

void InitOutput() { std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ); }

void Println(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

void Print(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  // Text without a line end would otherwise wait in the line buffer.
  std::fflush(stdout);
}

namespace {
// Ends the process without static destructors: other threads may still be running.
[[noreturn]] void stop(std::string_view prefix, std::string_view message, int status) {
  // _Exit need not flush stdio buffers, so pending output is written first.
  std::fflush(stdout);
  std::string line(prefix);
  line += message;
  if (line.empty() || line.back() != '\n') line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  std::_Exit(status);
}
}  // namespace

void Fatal(std::string_view message) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M:%S ", &local);
  stop(stamp, message, 1);
}

void Abort(std::string_view message) { stop("", message, 2); }

std::string Sprintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  // This pass only measures; it uses up copy, leaving args for the second.
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  // The extra byte is the terminator, which lands on the string's own.
  if (n > 0) std::vsnprintf(out.data(), out.size() + 1, format, args);
  va_end(args);
  return out;
}

}  // namespace vexilo::log
