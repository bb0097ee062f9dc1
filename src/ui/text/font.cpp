/*
 * Builds faces from font bytes and decides which face a text is drawn with. make_face does the
 * parsing for both sides: font_from_bytes uses it to check a file with a temporary library and
 * discards the face, while FontSystem keeps the faces it makes with its own library. A face must
 * be destroyed before the library that made it, and its bytes must outlive it. FontSystem's
 * generation counter moves when a face is replaced or forgotten or a pending font settles.
 */
#include "ui/text/font.h"

#include "ui/text/face.h"

#include <logging/logging.h>

#include <atomic>

namespace ui::text {

namespace {

std::string ft_error_text(FT_Error e) {
    // FreeType returns null here unless it was built with error strings, so the number is the
    // fallback.
    const char* s = FT_Error_String(e);
    if (s) return s;
    return "freetype error " + std::to_string(e);
}

// Atomic because loader checks also make faces, possibly off the main thread. The glyph atlas keys
// on the serial, so a replacement face never picks up glyphs of the old one. Counting starts at 1,
// leaving 0 for a Face not yet finished.
std::uint64_t next_serial() {
    static std::atomic<std::uint64_t> n{1};
    return n.fetch_add(1);
}

}  // namespace

// The bytes member is released only after this body, so both libraries can still read the data
// while they shut down.
Face::~Face() {
    if (hb_font) hb_font_destroy(hb_font);
    if (hb_face) hb_face_destroy(hb_face);
    if (blob) hb_blob_destroy(blob);
    if (ft) FT_Done_Face(ft);
}

FontSystem::Inner::~Inner() {
    // Faces go first by hand: members would otherwise be destroyed after this body, when the
    // library they belong to is already gone.
    faces.clear();
    default_face.reset();
    if (lib) FT_Done_FreeType(lib);
}

core::Result<std::unique_ptr<Face>, std::string> make_face(FT_Library lib, std::shared_ptr<const std::string> bytes) {
    if (!bytes || bytes->empty()) return core::unexpected(std::string("the file is empty"));
    if (bytes->size() > max_font_bytes) return core::unexpected(std::string("the file is over 32 MiB"));
    auto face = std::make_unique<Face>();
    // FreeType does not copy the memory it is given, so the face holds a share of the bytes.
    face->bytes = bytes;
    FT_Error e = FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(bytes->data()),
                                    static_cast<FT_Long>(bytes->size()), 0, &face->ft);
    if (e) {
        face->ft = nullptr;
        return core::unexpected("freetype cannot read it (" + ft_error_text(e) + ")");
    }
    if (!FT_IS_SCALABLE(face->ft) || face->ft->units_per_EM == 0)
        return core::unexpected(std::string("it is not a scalable font"));
    face->blob = hb_blob_create(bytes->data(), static_cast<unsigned>(bytes->size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    face->hb_face = hb_face_create(face->blob, 0);
    face->hb_font = hb_font_create(face->hb_face);
    unsigned upem = hb_face_get_upem(face->hb_face);
    // With the scale equal to the units per em, shaping results come out in font units. At 1000
    // units per em, an advance of 500 is 8 px at a size of 16 px.
    hb_font_set_scale(face->hb_font, int(upem), int(upem));
    face->metrics.units_per_em = float(upem);
    hb_font_extents_t ext{};
    if (hb_font_get_h_extents(face->hb_font, &ext)) {
        face->metrics.ascender = float(ext.ascender);
        face->metrics.descender = float(ext.descender);
    } else {
        // Used when HarfBuzz finds no horizontal extents; FreeType's values are in font units as
        // well.
        face->metrics.ascender = float(face->ft->ascender);
        face->metrics.descender = float(face->ft->descender);
    }
    face->serial = next_serial();
    return face;
}

core::Result<Font, std::string> font_from_bytes(std::string bytes, const std::string& name) {
    if (bytes.size() > max_font_bytes) return core::unexpected("font " + name + " is over 32 MiB");
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib)) return core::unexpected("font " + name + ": freetype could not start");
    auto shared = std::make_shared<const std::string>(std::move(bytes));
    auto face = make_face(lib, shared);
    // The reason is copied out before the result is overwritten, and an empty string stands for
    // success.
    std::string why = face ? std::string() : face.error();
    face = core::unexpected(std::string());  // the face goes before its library
    FT_Done_FreeType(lib);
    if (!why.empty()) return core::unexpected("font " + name + " is no font: " + why);
    return Font{shared, name};
}

core::Result<Font, std::string> load_font(engine::LoadContext& ctx) { return font_from_bytes(ctx.bytes(), ctx.path()); }

FontSystem::FontSystem() : inner_(std::make_unique<Inner>()) {
    if (FT_Init_FreeType(&inner_->lib)) {
        // A null library marks the failure for later calls: there is no default face, and
        // replace_default reports an error.
        inner_->lib = nullptr;
        logging::error("ui::text", "freetype could not start: no text will be drawn");
        return;
    }
    std::string_view embedded = embedded_default_font();
    auto face = make_face(inner_->lib, std::make_shared<const std::string>(embedded));
    if (face) inner_->default_face = std::move(*face);
    else logging::error("ui::text", "the embedded default font is unreadable: " + face.error());
}

// Defaulted here rather than in the header, because destroying Inner through unique_ptr needs its
// full definition.
FontSystem::~FontSystem() = default;
FontSystem::FontSystem(FontSystem&&) noexcept = default;
FontSystem& FontSystem::operator=(FontSystem&&) noexcept = default;

Face* FontSystem::default_face() { return inner_ ? inner_->default_face.get() : nullptr; }

core::Result<std::monostate, std::string> FontSystem::replace_default(std::string bytes) {
    if (!inner_->lib) return core::unexpected(std::string("could not replace the default font: freetype could not start"));
    auto face = make_face(inner_->lib, std::make_shared<const std::string>(std::move(bytes)));
    if (!face) return core::unexpected("could not replace the default font: " + face.error());
    // Reached only once the new face exists, so a failure keeps the old one. The old face is
    // destroyed here, and pointers to it from default_face or face_for become invalid.
    inner_->default_face = std::move(*face);
    ++generation_;
    return std::monostate{};
}

void FontSystem::forget(engine::AssetId id) {
    // The generation moves only if a face had been made for this id. Pointers to that face are
    // invalid afterwards.
    if (inner_->faces.erase(id)) ++generation_;
}

// A cached face wins without looking at the asset again, so a changed font takes effect only after
// forget. Otherwise the loaded asset is tried, then the load state; whatever is neither usable nor
// loading falls back to the default face, which can itself be null.
Face* FontSystem::face_for(const engine::Handle<Font>& handle, const engine::Assets<Font>* assets,
                           const engine::AssetServer* server) {
    if (!handle) return default_face();
    auto it = inner_->faces.find(handle.id());
    if (it != inner_->faces.end()) return it->second.get();
    const Font* font = assets ? assets->get(handle) : nullptr;
    std::string failure;
    if (font) {
        auto face = inner_->lib ? make_face(inner_->lib, font->bytes)
                                : core::Result<std::unique_ptr<Face>, std::string>(core::unexpected(std::string("no freetype")));
        if (face) {
            Face* f = face->get();
            inner_->faces.emplace(handle.id(), std::move(*face));
            waiting_.erase(handle.id());
            return f;
        }
        failure = font->name + " (" + face.error() + ")";
    } else if (server && server->load_state(handle.id()) == engine::LoadState::loading) {
        // Remembered so that poll_settled can notice when the load ends and make the affected text
        // stale.
        waiting_.insert(handle.id());
        return nullptr;
    } else {
        auto path = server ? server->path(handle.id()) : std::nullopt;
        failure = path ? *path : "font " + std::to_string(handle.id());
    }
    waiting_.erase(handle.id());
    // insert reports whether the id is new, which limits the warning to one per font. forget
    // leaves this record in place.
    if (warned_.insert(handle.id()).second)
        logging::warn("ui::text", "could not use the font " + failure + ": drawing in the default font");
    return default_face();
}

bool FontSystem::poll_settled(const engine::Assets<Font>* assets, const engine::AssetServer* server) {
    bool any = false;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        // A font counts as settled when its asset is present or the server no longer reports it
        // loading, so failed loads settle too and their texts can move to the default font.
        bool loading = !(assets && assets->contains(*it)) && server && server->load_state(*it) == engine::LoadState::loading;
        if (loading) {
            ++it;
        } else {
            it = waiting_.erase(it);
            any = true;
        }
    }
    // One step covers the whole batch, however many fonts settled together.
    if (any) ++generation_;
    return any;
}

std::uint64_t face_serial(const Face& f) { return f.serial; }
FaceMetrics face_metrics(const Face& f) { return f.metrics; }

}  // namespace ui::text
