/*
 * Makes an automation mode's output folder and words its errors. make_folder reports every failure
 * through one lambda, whose fixed opening unmade_reason can then strip.
 */
#include "client/automation/folder.h"

#include <system_error>

namespace client::automation {

namespace fs = std::filesystem;

core::Result<Made, std::string> make_folder(const fs::path& dir, Access access) {
    const auto fail = [&](const std::string& why) {
        return core::unexpected("cannot create " + dir.string() + ": " + why);
    };
    if (dir.empty()) return fail("the path is empty");
    std::error_code ec;
    // An error here reads as not existing, so the creation below gets to report the reason.
    const bool existed = fs::exists(dir, ec);
    Made made;
    if (!existed) {
        fs::create_directories(dir, ec);
        if (ec) return fail(ec.message());
        made.created = true;
    }
    // A plain file at this path passes the existence test and is caught here.
    if (!fs::is_directory(dir, ec)) return fail(ec ? ec.message() : "it exists and is not a folder");
    if (access != Access::Private) return made;
    if (made.created) {
        // Replacing the mode drops whatever the umask left to group and others.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
        if (ec) return fail("cannot make it private: " + ec.message());
        return made;
    }
    // A folder that was already there keeps its permissions; the caller only gets a warning.
    const fs::perms p = fs::status(dir, ec).permissions();
    if (!ec && (p & (fs::perms::group_write | fs::perms::others_write)) != fs::perms::none)
        made.warning = dir.string() + " is writable by other users: anyone who can write there can drive this client";
    return made;
}

std::string unmade_reason(const std::string& error) {
    // Must match the opening written by make_folder's fail; other text is returned unchanged.
    constexpr std::string_view lead = "cannot create ";
    return error.starts_with(lead) ? error.substr(lead.size()) : error;
}

}  // namespace client::automation
