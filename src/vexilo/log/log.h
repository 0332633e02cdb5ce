#pragma once
// Standard output lines and the two fatal stops shared by the toolkit and the shell.
#include <string>
#include <string_view>

namespace vexilo::log {

// Makes standard output line-buffered, so a pipe sees every diagnostic line at once.
void InitOutput();

// Writes the text and a line end to standard output.
void Println(std::string_view text);
// Writes the text to standard output as it is (no line end added).
void Print(std::string_view text);

// Logged stop: "YYYY/MM/DD HH:MM:SS " + message (+ line end if missing) on standard error,
// exit status 1.
[[noreturn]] void Fatal(std::string_view message);
// Abort: the message and a line end on standard error, exit status 2.
[[noreturn]] void Abort(std::string_view message);

// printf-style formatting into a std::string.
std::string Sprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace vexilo::log
