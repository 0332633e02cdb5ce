#include "vexilo/log/log.h"

#include <stdio_ext.h>
#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <unistd.h>
#include <cerrno>

namespace vexilo::log {

namespace {

constexpr size_t kBatchLimit = 64 * 1024;

// Set once, before the program's threads start drawing; read on every line.
std::atomic<bool> diagnostics{true};

// The innermost batch of this thread, for a fatal stop to write out.
thread_local LineBatch* currentBatch = nullptr;
// The buffer of the thread's last batch, kept for the next one so a batch rarely allocates.
thread_local std::string spareBuffer;

// Everything standard output holds first, then the bytes with as few writes as the system
// takes; an error drops the rest, as the C library's own writes would.
void writeOut(std::string_view bytes) {
  if (__fpending(stdout) > 0) std::fflush(stdout);
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(STDOUT_FILENO, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
}

}  // namespace

void InitOutput() {
  std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
}

void SetDiagnostics(bool shown) {
  diagnostics.store(shown, std::memory_order_relaxed);
}

bool DiagnosticsShown() {
  return diagnostics.load(std::memory_order_relaxed);
}

void ProgramLine(std::string_view text) {
  if (currentBatch != nullptr) currentBatch->Flush();
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

void Println(std::string_view text) {
  if (!DiagnosticsShown()) return;
  // Inside a batch the line joins it, keeping the order of this thread's lines.
  if (currentBatch != nullptr) {
    currentBatch->Add(text);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

void PrintLines(std::string_view lines) {
  if (!DiagnosticsShown() || lines.empty()) return;
  if (currentBatch != nullptr) {
    currentBatch->AddRepeated(lines, 1);
    return;
  }
  writeOut(lines);
}

void Print(std::string_view text) {
  if (!DiagnosticsShown()) return;
  if (currentBatch != nullptr) currentBatch->Flush();
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

// An enclosing batch writes its lines first, so the order on standard output stays that of
// the calls.
LineBatch::LineBatch() : outer_(currentBatch) {
  if (outer_ != nullptr) outer_->Flush();
  buffer_.swap(spareBuffer);
  buffer_.clear();
  currentBatch = this;
}

LineBatch::~LineBatch() {
  Flush();
  buffer_.swap(spareBuffer);
  currentBatch = outer_;
}

void LineBatch::reserve(size_t more) {
  if (buffer_.size() + more > kBatchLimit) Flush();
  if (buffer_.capacity() == 0) buffer_.reserve(more < 4096 ? 4096 : more);
}

void LineBatch::Add(std::string_view text) {
  if (!DiagnosticsShown()) return;
  reserve(text.size() + 1);
  buffer_.append(text);
  buffer_.push_back('\n');
}

void LineBatch::AddRepeated(std::string_view bytes, uint64_t count) {
  if (bytes.empty() || !DiagnosticsShown()) return;
  const uint64_t perPiece = bytes.size() >= kBatchLimit ? 1 : kBatchLimit / bytes.size();
  while (count > 0) {
    const uint64_t n = count < perPiece ? count : perPiece;
    const size_t total = static_cast<size_t>(n) * bytes.size();
    reserve(total);
    // One copy of the bytes, then the copies made so far copied again, doubling each time.
    const size_t start = buffer_.size();
    buffer_.resize(start + total);
    char* out = buffer_.data() + start;
    std::memcpy(out, bytes.data(), bytes.size());
    for (size_t done = bytes.size(); done < total;) {
      const size_t more = std::min(done, total - done);
      std::memcpy(out + done, out, more);
      done += more;
    }
    count -= n;
  }
}

void LineBatch::FlushThisThread() {
  for (LineBatch* b = currentBatch; b != nullptr; b = b->outer_) b->Flush();
}

void LineBatch::Flush() {
  if (buffer_.empty()) return;
  writeOut(buffer_);
  buffer_.clear();
}

std::string EscapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

namespace {
// Ends the process without static destructors: other threads may still be running.
[[noreturn]] void stop(std::string_view prefix, std::string_view message, int status) {
  LineBatch::FlushThisThread();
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

void Abort(std::string_view message) {
  stop("", message, 2);
}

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
