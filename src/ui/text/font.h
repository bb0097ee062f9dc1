// Fonts: the Font asset (the file's bytes, checked when loaded) and the
// faces made from them on the main thread. FreeType is not shared between
// threads: the loader checks bytes with a library of its own, and the
// faces the interface draws with live in FontSystem, used only on the main
// thread.
#pragma once

#include <engine/assets.h>

#include <core/result.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace ui::text {

// Larger files are refused: no face the interface needs is near this.
inline constexpr std::size_t max_font_bytes = 32u << 20;

struct Font {
    std::shared_ptr<const std::string> bytes;
    std::string name;  // the file it came from, for messages
};

// Checks that FreeType can read the bytes as a face; the error names the file.
core::Result<Font, std::string> font_from_bytes(std::string bytes, const std::string& name);
// The asset server's loader for .ttf and .otf files.
core::Result<Font, std::string> load_font(engine::LoadContext& ctx);

// The bytes of the font embedded in the program at build time.
std::string_view embedded_default_font();

// A face ready for shaping and rasterising. Sizes in physical pixels are
// derived from the face's units per em, so one face serves every size.
struct Face;

struct FaceMetrics {
    float units_per_em = 1000;
    float ascender = 800;   // font units, up
    float descender = -200; // font units, negative below the baseline
};

class FontSystem {
public:
    FontSystem();
    ~FontSystem();
    FontSystem(FontSystem&&) noexcept;
    FontSystem& operator=(FontSystem&&) noexcept;

    // The face for a text's handle: the default font for the empty handle
    // and, after one warning naming the file, for a font that failed; null
    // while the font is still loading (the text draws nothing meanwhile).
    Face* face_for(const engine::Handle<Font>& handle, const engine::Assets<Font>* assets,
                   const engine::AssetServer* server);
    Face* default_face();

    // Replaces the face of the empty handle; bytes that are no font leave
    // the old one and give "could not replace the default font: ...".
    core::Result<std::monostate, std::string> replace_default(std::string bytes);

    // Forgets the face of a font asset that changed or went.
    void forget(engine::AssetId id);
    // Bumped whenever a face appears, changes or goes: laid-out text is stale.
    std::uint64_t generation() const { return generation_; }
    // Whether any handle asked for is still loading.
    bool waiting() const { return !waiting_.empty(); }
    // Loading handles that settled since the last call (their texts relayout).
    bool poll_settled(const engine::Assets<Font>* assets, const engine::AssetServer* server);

    struct Inner;
    Inner& inner() { return *inner_; }

private:
    std::unique_ptr<Inner> inner_;
    std::uint64_t generation_ = 1;
    std::set<engine::AssetId> waiting_;
    std::set<engine::AssetId> warned_;
};

// Per-face queries the shaper and the rasteriser use.
std::uint64_t face_serial(const Face& f);  // unique per face made in this run
FaceMetrics face_metrics(const Face& f);

}  // namespace ui::text
