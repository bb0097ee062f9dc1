/*
 * Runs the studio as a stage machine: each step() looks at the current stage and the seconds since
 * s.since, and either waits or moves on. Start-up goes from launching through joining and warm-up
 * to watching; from there each request loops through shooting and finishing back to watching.
 * next_request() takes one file per poll, and its done file lives until the picture is settled.
 * The renderer's answer arrives separately through reported(), which leaves it in s.report for a
 * later step to pick up. Failures to write are gathered in s.outputs, which supplies the exit
 * status when a request quits.
 */
#include "client/studio/studio.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "data/file.h"
#include "logging/logging.h"

namespace client::studio {

namespace {

namespace fs = std::filesystem;
constexpr std::string_view target = "client::studio";

// A request is a screenful of JSON; anything this large is not one.
constexpr std::uintmax_t max_request_bytes = 1u << 20;

// Success and failure both go into s.outputs, so a status file that could not be written still
// counts when the studio exits.
bool write_text(Studio& s, const fs::path& path, std::string_view text) {
    auto written = data::file::write_whole(path, [&](std::ostream& out) { out << text; });
    s.outputs.file(path, static_cast<bool>(written), written ? std::string() : written.error());
    if (!written) logging::warn(target, fmt::format("cannot write {}: {}", path.string(), written.error()));
    return static_cast<bool>(written);
}

void remove_quietly(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

// A poll at which the first request could not be taken. After the last of
// them the requester learns why from the error file, and the requests
// behind it in path order are no longer held back.
void missed(Studio& s, const fs::path& request, const std::string& why) {
    // A new entry starts at 0, so the first miss gives 1 and the eighth gives up. With polls a
    // little over 0.25 s apart, a stuck request holds back the ones behind it for about 2 s.
    const std::uint32_t n = ++s.misses[request];
    if (n < max_misses) return;
    const std::string message = "cannot take the request: " + why;
    logging::warn(target, fmt::format("giving up studio request {}: {}", request.string(), message));
    write_text(s, error_path(request), message);
    s.misses.erase(request);
    s.given_up.insert(request);
}

// The folder's request files in path order, without following links: a
// link or any other entry that is no regular file is passed over.
std::vector<fs::path> requests_in(Studio& s) {
    std::vector<fs::path> out;
    std::error_code ec;
    fs::directory_iterator it(s.folder, ec);
    // A folder that cannot be opened looks like an empty one, so the studio keeps polling instead
    // of stopping.
    if (ec) return out;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        const fs::path& path = it->path();
        if (!is_request(path) || s.given_up.count(path)) continue;
        std::error_code type_ec;
        const fs::file_status status = it->symlink_status(type_ec);
        if (type_ec) continue;
        if (status.type() != fs::file_type::regular) {
            // insert() reports true only the first time, which limits the warning to one per path
            // although the folder is listed at every poll.
            if (s.skipped.insert(path).second)
                logging::warn(target, fmt::format("skipping studio request {}: not a regular file", path.string()));
            continue;
        }
        out.push_back(path);
    }
    // Directory iteration has no defined order; sorting is what makes the first request
    // predictable.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

Studio opened(fs::path folder, double warm_up, bool opening) {
    // A "ready" left by an earlier run would tell a requester to start too soon. This must come
    // before folder is moved from below.
    remove_quietly(folder / "ready");
    Studio s;
    s.folder = std::move(folder);
    s.warm_up = warm_up;
    s.opening = opening;
    return s;
}

// Accepts a report only in the Finishing stage, so one arriving before the stage changes or after
// the time limit is dropped. Paths are compared as text after normalising: "a/./x.png" matches
// "a/x.png", but a relative path does not match its absolute form.
void reported(Studio& s, const fs::path& path, bool ok, const std::string& message) {
    const auto* finishing = std::get_if<Finishing>(&s.stage);
    if (!finishing || finishing->picture.lexically_normal() != path.lexically_normal()) return;
    s.report = Report{ok, message};
}

Stage next_request(Studio& s, Rig& rig) {
    const std::vector<fs::path> found = requests_in(s);
    if (found.empty()) return Watching{};
    const fs::path request = found.front();

    // The text is read before the rename, so a file that cannot be read yet keeps its request name
    // and is found again.
    auto text = data::file::read_text(request, max_request_bytes);
    if (!text) {
        // Perhaps still being written: tried again at the next poll.
        missed(s, request, text.error());
        return Watching{};
    }
    const fs::path done = done_path(request);
    std::error_code ec;
    // Renaming claims the request: the new name no longer ends in ".req.json", so later polls pass
    // it over.
    fs::rename(request, done, ec);
    if (ec) {
        logging::warn(target, fmt::format("cannot mark studio request {}: {}", request.string(), ec.message()));
        missed(s, request, ec.message());
        return Watching{};
    }
    s.misses.erase(request);

    auto read = read_request(*text);
    if (!read) {
        const std::string message = read.error().message();
        logging::warn(target, fmt::format("bad studio request {}: {}", done.string(), message));
        write_text(s, error_path(request), message);
        return Watching{};
    }
    auto req = std::make_shared<Request>(std::move(*read));
    if (req->name.empty()) req->name = name_from_file(request);
    // Quitting skips apply(), so staging fields in the same request have no effect. The returned
    // Watching is never acted on, because s.ended stops step() at its first line.
    if (req->quit) {
        remove_quietly(done);
        rig.reset_camera();
        for (const std::string& failure : s.outputs.failures()) logging::warn(target, "studio: " + failure);
        rig.exit(s.outputs.status());
        s.ended = true;
        return Watching{};
    }
    rig.apply(*req);
    return Shooting{done, std::move(req)};
}

void step(Studio& s, Rig& rig, double now) {
    if (s.ended) return;
    const double d = now - s.since;
    auto go = [&](Stage next) {
        s.stage = std::move(next);
        s.since = now;
    };
    if (std::holds_alternative<Launching>(s.stage)) {
        if (d > launch_delay_s) {
            rig.start_match();
            go(Joining{});
        }
        return;
    }
    if (std::holds_alternative<Joining>(s.stage)) {
        if (!rig.in_match()) {
            if (d >= join_limit_s) {
                logging::error(target, fmt::format("studio: no match on screen after {} s", join_limit_s));
                rig.exit(1);
                s.ended = true;
            }
            return;
        }
        // Opening without s.opening, and None, fall through all three branches and wait. The time
        // limit above applies only while in_match() is false.
        const Phase phase = rig.phase();
        if (phase == Phase::Other) {
            // A match over before the battle was reached (a client the
            // server dropped while its first frames were drawn) never
            // comes back to it.
            logging::error(target, "studio: the match ended before the studio was ready");
            rig.exit(1);
            s.ended = true;
        } else if (phase == Phase::Opening && s.opening) {
            go(WarmingUp{});
        } else if (phase == Phase::Battle) {
            rig.walk_to_first_pedestal();
            go(WarmingUp{});
        }
        return;
    }
    if (std::holds_alternative<WarmingUp>(s.stage)) {
        if (d > s.warm_up) {
            rig.freeze(true);
            rig.remove_fog();
            // Written after the freeze and the fog removal, so whoever sees the file finds the
            // scene already prepared.
            write_text(s, s.folder / "ready", "ready\n");
            logging::info(target, fmt::format("studio ready in {}", s.folder.string()));
            go(Watching{});
        }
        return;
    }
    if (std::holds_alternative<Watching>(s.stage)) {
        if (d > poll_s) {
            // Restarting the clock here spaces the polls, and also makes a request's run or settle
            // time count from this frame.
            s.since = now;
            s.stage = next_request(s, rig);
        }
        return;
    }
    if (auto* shooting = std::get_if<Shooting>(&s.stage)) {
        Request& req = *shooting->request;
        // Clearing run_s marks the run as over, and the settle time then counts from the freeze.
        // With run_s 2 and the default settle of 0.8, the picture is ordered a little over 2.8 s
        // after staging.
        if (req.run_s && d > *req.run_s) {
            rig.freeze(true);
            req.run_s.reset();
            s.since = now;
            return;
        }
        if (!req.run_s && d > req.settle()) {
            const fs::path picture = s.folder / picture_name(req.name);
            s.report.reset();
            s.outputs.expect(picture);
            rig.screenshot(picture);
            // The new stage is built from shooting->done before go() replaces the variant;
            // afterwards shooting and req no longer point at anything valid.
            go(Finishing{shooting->done, picture});
        }
        return;
    }
    if (auto* finishing = std::get_if<Finishing>(&s.stage)) {
        if (!s.report && d >= report_limit_s)
            s.report = Report{false, fmt::format("cannot write {}: the picture was not reported within {} s",
                                                  finishing->picture.string(), report_limit_s)};
        // The done file goes only once the picture is on disk (or known
        // lost), so a requester who sees it gone can read the picture.
        if (d > finish_s && s.report) {
            s.outputs.settle(finishing->picture, s.report->ok, s.report->message);
            if (!s.report->ok) {
                logging::warn(target, fmt::format("studio picture failed: {}", s.report->message));
                // Replacing the extension of shot1.req.done gives shot1.req.error, the same file a
                // failure in next_request() would write.
                write_text(s, error_path(finishing->done), s.report->message);
            }
            remove_quietly(finishing->done);
            s.report.reset();
            go(Watching{});
        }
    }
}

}  // namespace client::studio
