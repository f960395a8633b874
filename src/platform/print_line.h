#pragma once
// The windowless modes' lines on standard output and standard error.
#include <string>

// Prints `text` and a line end, flushed at once so that a caller reading the stream sees
// each line as it happens. A stream the caller did not provide is ignored.
void print_line(const std::string& text);
void print_error_line(const std::string& text);
