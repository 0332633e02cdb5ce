#pragma once
// Standard output lines and the two fatal stops shared by the toolkit and the shell.
#include <cstdint>
#include <string>
#include <string_view>

namespace vexilo::log {

// Makes standard output line-buffered, so a pipe sees every diagnostic line at once.
void InitOutput();

// Whether the diagnostic lines below (Println, Print, LineBatch) reach standard output; on
// at start. A program that is not asked for them turns them off once, before it draws.
void SetDiagnostics(bool shown);
bool DiagnosticsShown();

// A line of the program's own (what it runs, what ended), written whether or not diagnostic
// lines are shown, in order with them.
void ProgramLine(std::string_view text);

// Writes the text and a line end to standard output.
void Println(std::string_view text);
// Whole lines, each already ending in a line end, written with one write after whatever
// standard output holds; inside a batch they join it.
void PrintLines(std::string_view lines);
// Writes the text to standard output as it is (no line end added).
void Print(std::string_view text);

// Diagnostic lines gathered while it lives and written to standard output with one write
// (one per 64 KiB gathered), after whatever standard output already holds: a drawing call that
// reports hundreds of lines costs one system call instead of one per line. A fatal stop on the
// same thread writes the gathered lines first, so none is lost.
class LineBatch {
 public:
  LineBatch();
  ~LineBatch();  // writes what is gathered
  LineBatch(const LineBatch&) = delete;
  LineBatch& operator=(const LineBatch&) = delete;

  // The text and a line end.
  void Add(std::string_view text);
  // The bytes as they are, count times over (count may be large: they go out in pieces).
  void AddRepeated(std::string_view bytes, uint64_t count);
  // Writes what is gathered now.
  void Flush();
  // Writes what every batch of this thread has gathered (a fatal stop calls it).
  static void FlushThisThread();

 private:
  void reserve(size_t more);
  std::string buffer_;
  LineBatch* outer_;  // the batch this one nests in, on this thread
};

// Logged stop: "YYYY/MM/DD HH:MM:SS " + message (+ line end if missing) on standard error,
// exit status 1.
[[noreturn]] void Fatal(std::string_view message);
// Abort: the message and a line end on standard error, exit status 2.
[[noreturn]] void Abort(std::string_view message);

// The text with its control characters written out, for a line of output that must stay one
// line whatever a file name holds: line feed as \n, tab as \t, every other byte below 0x20 and
// 0x7F as \xHH (upper-case digits). Everything else, backslashes included, stays as it is.
std::string EscapeControls(std::string_view text);

// printf-style formatting into a std::string.
std::string Sprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace vexilo::log
