// Reading and writing whole files from and to paths that come from outside
// (the command line, a data folder, a player's settings). Every file the
// project reads as data or writes as output goes through these two, so that
// a device node, a pipe, a link or a huge file is refused the same way
// everywhere.
//
//   auto text = data::file::read_text(path);   // or "not a regular file", ...
//   auto written = data::file::write_whole(target, [&](std::ostream& out) { out << body; });
//   if (!written) std::cerr << "error: cannot write " << target << ": " << written.error() << '\n';
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "core/result.h"

namespace data::file {

// The design files and the reference table are a few tens of kilobytes;
// anything this large is not game data, and reading it whole would only
// exhaust memory.
inline constexpr std::uintmax_t max_text_bytes = 8u << 20;

// The whole of the file at `path`, which must be a regular file once links
// are followed, at most `limit` bytes long and UTF-8 text; otherwise why not,
// in the system's words where there are any:
//   "Is a directory", "not a regular file", "No such file or directory",
//   "{n} bytes is over the {limit} byte limit", "not valid UTF-8 text".
// A pipe or a device is refused without reading from it, so it can neither
// block nor stream without end.
core::Result<std::string, std::string> read_text(const std::filesystem::path& path,
                                                 std::uintmax_t limit = max_text_bytes);

// The same guards and limit without the text check: the whole of a binary
// file (a height grid, say) as bytes.
core::Result<std::string, std::string> read_bytes(const std::filesystem::path& path,
                                                  std::uintmax_t limit = max_text_bytes);

// Writes what `fill` puts on the stream to `target`, whole or not at all: the
// bytes go to a new file beside the target, which replaces the target only
// once all of them are on disk. A target that exists must be a regular file
// the caller may write: a link, a device, a pipe, a folder or a read-only
// file is refused and left as it was. The new file is created as any new
// file is (the process's umask applies). Returns the bytes written, or why
// nothing was.
core::Result<std::uintmax_t, std::string> write_whole(const std::filesystem::path& target,
                                                      const std::function<void(std::ostream&)>& fill);

}  // namespace data::file
