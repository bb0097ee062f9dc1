/*
 * Turns the finished pack into a folder on disk by filling a hidden sibling folder and then
 * swapping it in by renames. check_out makes the refusals early, before the slow work, and
 * write_pack makes them again because the disk may have changed in between. The marker file and
 * manifest.txt are how a later run recognises folders it may delete. Failures come back as
 * messages, and one after the sibling is begun removes it first.
 */
#include "pack.h"

#include <cstdio>
#include <fstream>
#include <system_error>

#include "data/fingerprint.h"

namespace art {

namespace fs = std::filesystem;

// The files sit in a sorted map, so equal packs give equal text. The manifest does not list
// itself, as it is made from the files alone.
std::string Pack::manifest() const {
    std::string out;
    for (const auto& [path, bytes] : files) {
        // Holds only the numbers, at most 40 bytes with the terminator; the path has no length
        // limit and is appended separately.
        char line[64];
        std::snprintf(line, sizeof line, " %zu %016llx\n", bytes.size(),
                      static_cast<unsigned long long>(data::fingerprint::fnv1a(bytes)));
        out += path;
        out += line;
    }
    return out;
}

std::size_t Pack::total_bytes() const {
    std::size_t n = 0;
    for (const auto& [path, bytes] : files) n += bytes.size();
    return n;
}

bool safe_name(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        // Spelled-out ranges, since isalnum depends on the locale. Dots and slashes fail, so "a.b"
        // is refused, and so does every byte of a non-ASCII letter.
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

namespace {

// Present only while a sibling folder is being filled, so that a run cut short can be told from a
// stranger's folder.
constexpr const char* marker = ".varnholt-art";

core::Result<std::monostate, std::string> write_file(const fs::path& path, const std::string& bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return core::unexpected("cannot create " + path.parent_path().string() + ": " + ec.message());
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return core::unexpected("cannot write " + path.string());
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the check, because buffered bytes may reach the disk only now and a full disk
    // would show up here.
    f.close();
    if (!f) return core::unexpected("cannot write " + path.string());
    return std::monostate{};
}

// A folder this tool left behind (it holds the marker) may be removed.
bool ours(const fs::path& dir) {
    std::error_code ec;
    // A half-written folder has the marker, while a complete pack that was moved aside has only
    // its manifest, so either one counts.
    return fs::exists(dir / marker, ec) || fs::exists(dir / "manifest.txt", ec);
}

}  // namespace

core::Result<std::monostate, std::string> check_out(const fs::path& out_arg) {
    std::error_code ec;
    fs::path out = fs::absolute(out_arg, ec).lexically_normal();
    if (ec) return core::unexpected("cannot resolve " + out_arg.string() + ": " + ec.message());
    // A trailing slash leaves an empty last part: "build/art/" becomes "build/art", without which
    // the sibling names below would be built from nothing.
    if (out.filename().empty()) out = out.parent_path();
    if (fs::exists(out, ec) && (!fs::is_directory(out, ec) || (!fs::exists(out / "manifest.txt", ec) && !fs::is_empty(out, ec))))
        return core::unexpected("refusing to replace " + out_arg.string() + ": it was not written by varnholt-art");
    fs::path probe = out.parent_path() / ("." + out.filename().string() + ".varnholt-art-probe");
    if (fs::exists(probe, ec)) return std::monostate{};  // a stale probe: write_pack decides
    fs::create_directories(probe, ec);
    if (ec) return core::unexpected("cannot create " + probe.string() + ": " + ec.message());
    fs::remove(probe, ec);
    return std::monostate{};
}

core::Result<std::monostate, std::string> write_pack(const Pack& pack, const fs::path& out_arg) {
    std::error_code ec;
    fs::path out = fs::absolute(out_arg, ec).lexically_normal();
    if (ec) return core::unexpected("cannot resolve " + out_arg.string() + ": " + ec.message());
    if (out.filename().empty()) out = out.parent_path();
    bool replacing = fs::exists(out, ec);
    // An empty folder holds nothing to lose (the build system makes one for
    // the pack's outputs before the first run).
    if (replacing && (!fs::is_directory(out, ec) || (!fs::exists(out / "manifest.txt", ec) && !fs::is_empty(out, ec))))
        return core::unexpected("refusing to replace " + out_arg.string() + ": it was not written by varnholt-art");

    // Both names lie beside the out folder, so that the swap is a rename within one parent folder
    // and not a copy.
    fs::path tmp = out.parent_path() / ("." + out.filename().string() + ".varnholt-art-new");
    fs::path old = out.parent_path() / ("." + out.filename().string() + ".varnholt-art-old");
    for (const fs::path& stale : {tmp, old}) {
        if (!fs::exists(stale, ec)) continue;
        if (!ours(stale)) return core::unexpected("refusing to replace " + stale.string() + ": it was not written by varnholt-art");
        fs::remove_all(stale, ec);
        if (ec) return core::unexpected("cannot remove " + stale.string() + ": " + ec.message());
    }

    // Cleans up with its own error code, so a failing removal cannot hide the reason being
    // returned.
    auto fail = [&](std::string why) -> core::Result<std::monostate, std::string> {
        std::error_code ignored;
        fs::remove_all(tmp, ignored);
        return core::unexpected(std::move(why));
    };
    fs::create_directories(tmp, ec);
    if (ec) return fail("cannot create " + tmp.string() + ": " + ec.message());
    // The marker goes in first, so that a run stopped at any later file leaves a folder the next
    // run may clear.
    if (auto r = write_file(tmp / marker, ""); !r) return fail(r.error());
    for (const auto& [path, bytes] : pack.files)
        if (auto r = write_file(tmp / path, bytes); !r) return fail(r.error());
    if (auto r = write_file(tmp / "manifest.txt", pack.manifest()); !r) return fail(r.error());
    fs::remove(tmp / marker, ec);

    if (replacing) {
        // The old pack must move away first, since a rename cannot replace a folder that has files
        // in it.
        fs::rename(out, old, ec);
        if (ec) return fail("cannot move " + out.string() + " aside: " + ec.message());
    }
    fs::rename(tmp, out, ec);
    if (ec) {
        std::error_code ignored;
        // Puts the old pack back, so a failed swap leaves the reader with what it had.
        if (replacing) fs::rename(old, out, ignored);
        return fail("cannot rename " + tmp.string() + " to " + out.string() + ": " + ec.message());
    }
    // The new pack is already in place, so a failure here is not reported; the next run meets the
    // leftover in its stale check.
    if (replacing) fs::remove_all(old, ec);
    return std::monostate{};
}

}  // namespace art
