/*
 * Keeps the book on ordered pictures and written files. expect adds a path, settle removes it and
 * passes the result to file, which counts it or records a failure.
 */
#include "client/automation/outputs.h"

#include <algorithm>

namespace client::automation {

namespace {

// Requests and reports may spell one path differently ("a/./b.png").
std::filesystem::path same(const std::filesystem::path& p) { return p.lexically_normal(); }

}  // namespace

void Outputs::expect(const std::filesystem::path& path) { pending_.push_back(same(path)); }

bool Outputs::settle(const std::filesystem::path& path, bool ok, const std::string& message) {
    const auto it = std::find(pending_.begin(), pending_.end(), same(path));
    if (it == pending_.end()) return false;
    // Removes one entry only, so a path expected twice needs two reports.
    pending_.erase(it);
    file(path, ok, message);
    return true;
}

void Outputs::file(const std::filesystem::path& path, bool ok, const std::string& message) {
    if (ok) {
        ++written_;
        return;
    }
    const std::string prefix = "cannot write ";
    // A message that already opens this way is kept as it is, so the prefix and path are not
    // doubled.
    failures_.push_back(message.rfind(prefix, 0) == 0 ? message : prefix + path.string() + ": " + message);
}

void Outputs::fail(std::string why) { failures_.push_back(std::move(why)); }

}  // namespace client::automation
