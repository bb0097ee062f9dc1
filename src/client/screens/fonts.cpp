/*
 * Loads the interface typefaces by two routes. The default font is read here into memory and
 * handed to the text pipeline as bytes, while the named faces become asset server handles
 * collected in Fonts. load_fonts runs the loader as a system against the world and reports when it
 * could not run.
 */
#include "client/screens/fonts.h"

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "client/theme/plugin.h"
#include "engine/system.h"
#include "logging/logging.h"

namespace client::screens {

namespace fs = std::filesystem;

namespace {

// The bytes of a regular file of at most the font limit; nothing for a
// missing, unreadable, oversized or special file (a pipe or device is never
// opened, so it can neither block nor stream without end).
std::optional<std::string> font_bytes(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    // On failure file_size returns the largest possible value, so ec is tested first; the size
    // also bounds the reservation below.
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size > ui::text::max_font_bytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Measured again because the file can have grown since its size was taken.
    if (in.bad() || bytes.size() > ui::text::max_font_bytes) return std::nullopt;
    return bytes;
}

std::optional<FontHandle> face(const fs::path& root, std::string_view file, engine::AssetServer& server) {
    std::error_code ec;
    // Checked under the full path, but loaded by the name relative to the art folder. Without the
    // check a missing file would still get a handle, and Fonts would count the face as present.
    if (!fs::is_regular_file(root / file, ec)) return std::nullopt;
    return server.load<ui::text::Font>(std::string(file));
}

}  // namespace

void fonts(engine::Commands commands, engine::Res<art::ArtRoot> root, engine::ResMut<engine::AssetServer> server,
           engine::ResMut<ui::text::TextPipeline> pipeline) {
    if (auto bytes = font_bytes(root->path / default_font_file)) {
        if (auto replaced = pipeline->fonts.replace_default(std::move(*bytes)); !replaced)
            logging::warn("client::screens", replaced.error());
    }
    Fonts out;
    out.display = face(root->path, display_font_file, server.get());
    out.small_caps = face(root->path, small_caps_font_file, server.get());
    out.sans = face(root->path, sans_font_file, server.get());
    out.ornate = face(root->path, ornate_font_file, server.get());
    out.sans_bold = face(root->path, sans_bold_font_file, server.get());
    // Inserted even when no face was found; its members are then simply empty.
    commands.insert_resource(std::move(out));
}

void load_fonts(engine::World& world) {
    if (auto error = theme::run_once(world, ENGINE_SYSTEM(client::screens::fonts)))
        logging::error("client::screens", "could not load the fonts: " + *error);
}

}  // namespace client::screens
