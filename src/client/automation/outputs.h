// What a mode meant to write and what was written, so that it ends with
// status 0 only when every picture and file it ordered is on disk. Pictures
// are expected when ordered and settled when the renderer reports them
// (render::ScreenshotDone: path, ok, message); files are settled at once.
//
//   out.expect(path);                        // a screenshot was ordered
//   out.settle(done.path, done.ok, done.message);
//   out.file(page, write_whole(page, ...));  // a page or report
//   if (out.settled()) exit.write(out.status() == 0 ? AppExit::success() : AppExit::error(1));
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace client::automation {

class Outputs {
public:
    void expect(const std::filesystem::path& path);
    // A report for a path not expected is ignored (another mode's picture).
    // Returns whether it was one of ours.
    bool settle(const std::filesystem::path& path, bool ok, const std::string& message);
    // A file written (or not) synchronously.
    void file(const std::filesystem::path& path, bool ok, const std::string& message);
    // A failure that is not a file: a script that ran out of time.
    void fail(std::string why);

    // No ordered picture is still waiting for its report.
    bool settled() const { return pending_.empty(); }
    const std::vector<std::filesystem::path>& pending() const { return pending_; }
    // "cannot write {path}: {why}" and the other failures, in order.
    const std::vector<std::string>& failures() const { return failures_; }
    std::size_t written() const { return written_; }
    int status() const { return failures_.empty() && pending_.empty() ? 0 : 1; }

private:
    std::vector<std::filesystem::path> pending_;
    std::vector<std::string> failures_;
    std::size_t written_ = 0;
};

}  // namespace client::automation
