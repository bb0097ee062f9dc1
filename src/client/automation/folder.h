// The output folder of an automation mode: made with every missing parent
// before the mode starts, so that a mode that cannot write says so once at
// start-up instead of failing at each picture.
//
//   auto made = client::automation::make_folder(dir, Access::Private);
//   if (!made) { logging::error("studio", made.error()); return; }  // mode stays off
//   if (made->warning) logging::warn("studio", *made->warning);
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/result.h"

namespace client::automation {

enum class Access {
    Shared,   // pictures and pages for people: the umask decides
    Private,  // a command channel: only the owner may write requests into it
};

struct Made {
    bool created = false;  // the folder did not exist before
    // Set for a private folder that already existed and that others may
    // write to: "… is writable by other users: anyone who can write there
    // can drive this client".
    std::optional<std::string> warning;
};

// Creates `dir` and its missing parents. A folder this call creates for a
// private mode is owner-only (0700). Fails with "cannot create {dir}: {why}"
// when `dir` cannot be made or exists and is not a folder.
core::Result<Made, std::string> make_folder(const std::filesystem::path& dir, Access access = Access::Shared);

// `make_folder`'s error without its opening "cannot create ", for a mode
// that names its folder in its own words: "cannot create the gear sheet
// folder: " + unmade_reason(made.error()).
std::string unmade_reason(const std::string& error);

}  // namespace client::automation
