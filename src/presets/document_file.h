#pragma once
// The document file (".lumfx"): one look beside a format identifier, the format version
// and the writing program's version, with sorted keys at every level and every float
// widened to double precision.
#include <expected>
#include <filesystem>
#include <string>

#include "presets/params.h"

// Replaces the file's whole content in one step. Errors: "<path>: <system error>"; a look
// with an infinite or NaN number is refused (the text names the field), since such a
// document could never be opened again.
std::expected<void, std::string> save_document(const std::filesystem::path& path, const Params& look);

// Errors, checked in this order, each beginning with the path as given:
// "<path>: <system error>" (or "not a regular file", "stream did not contain valid
// UTF-8"), "<path>: not an .lumfx file (larger than 1 MiB)",
// "<path>: not an .lumfx file (<JSON reader's message>)", "<path>: not an .lumfx file",
// "<path>: made by a newer Tavrelin (format N); update the Tavrelin",
// "<path>: <look reader's message>". Running out of memory is the system error too.
std::expected<Params, std::string> load_document(const std::filesystem::path& path);
