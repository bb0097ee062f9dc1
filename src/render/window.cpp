/*
 * Opens an X11 window through SDL, resizes it, switches it between framed and display-filling,
 * gives it a cursor, and reports its state as a Window value. open_window builds a NativeWindow
 * whose Impl owns the SDL window and cursor; the methods work on that Impl, and most do nothing or
 * return a default when there is none. Opening and resizing both pass their size through
 * clamp_window_size. At the other end, update_viewport reads the Window component in the World,
 * not SDL, and derives the UI's Viewport from it.
 */
#include "render/window.h"

#include "logging/logging.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>

namespace render {

// Width and height are clamped independently, and one warning covers both. For example, 300 x 900
// with a usable area of 1920 x 1040 becomes 640 x 900. An absent usable size sets no upper limit.
ClampedSize clamp_window_size(std::uint32_t width, std::uint32_t height, std::optional<std::uint32_t> usable_width,
                              std::optional<std::uint32_t> usable_height) {
    ClampedSize out;
    auto clamp = [](std::uint32_t v, std::uint32_t lo, std::optional<std::uint32_t> hi) {
        v = std::max(v, lo);
        // A display smaller than the minimum still gets the minimum.
        if (hi && *hi >= lo) v = std::min(v, *hi);
        return v;
    };
    out.width = clamp(width, min_window_width, usable_width);
    out.height = clamp(height, min_window_height, usable_height);
    if (out.width != width || out.height != height)
        out.warning = "profile resolution " + std::to_string(width) + "x" + std::to_string(height) +
                      " is out of range, using " + std::to_string(out.width) + "x" + std::to_string(out.height);
    return out;
}

// Owns the SDL handles, so destroying it closes the window. Moving a NativeWindow moves only the
// pointer to this.
struct NativeWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_Cursor* cursor = nullptr;  // ours, while shown
    WindowDescription description;
    WindowMode mode = WindowMode::windowed;
    SDL_Rect windowed{0, 0, 0, 0};  // where the window was before it filled its display
    // SDL's video stays up for the rest of the process: taking it down and
    // up again, once per window, fails after a few dozen rounds ("x11 not
    // available") although the display is there.
    ~Impl() {
        // The default cursor goes in first so that SDL is not showing the one being freed.
        if (cursor) {
            SDL_SetCursor(SDL_GetDefaultCursor());
            SDL_FreeCursor(cursor);
        }
        if (window) SDL_DestroyWindow(window);
    }
};

// Every check and every SDL call that can fail comes before the current cursor is touched, so an
// error leaves the old one showing.
core::Result<std::monostate, std::string> NativeWindow::set_cursor(const std::optional<CursorImage>& image) {
    if (!impl_) return core::unexpected(std::string("no window"));
    SDL_Cursor* next = nullptr;
    if (image) {
        // Exactly 32 * 32 * 4 = 4096 bytes: the surface below reads that many straight from the
        // vector, without a length to check against.
        if (image->rgba.size() != std::size_t(CursorImage::size) * CursorImage::size * 4)
            return core::unexpected(std::string("a cursor image must be 32 x 32 RGBA"));
        if (image->hot_x < 0 || image->hot_y < 0 || image->hot_x >= CursorImage::size || image->hot_y >= CursorImage::size)
            return core::unexpected(std::string("the cursor's hot spot lies outside its image"));
        // The surface borrows the image's pixels instead of copying them, hence the const_cast. It
        // is needed only until the cursor is made, and freeing it leaves the vector alone.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image->rgba.data()),
                                                                  CursorImage::size, CursorImage::size, 32,
                                                                  CursorImage::size * 4, SDL_PIXELFORMAT_RGBA32);
        if (!surface) return core::unexpected(std::string(SDL_GetError()));
        next = SDL_CreateColorCursor(surface, image->hot_x, image->hot_y);
        SDL_FreeSurface(surface);
        if (!next) return core::unexpected(std::string(SDL_GetError()));
    }
    // Switch first, free second: the old cursor may still be the active one until this call. With
    // no image, next is null and the system's cursor returns.
    SDL_SetCursor(next ? next : SDL_GetDefaultCursor());
    if (impl_->cursor) SDL_FreeCursor(impl_->cursor);
    impl_->cursor = next;
    return std::monostate{};
}

// Defaulted here rather than in the header because unique_ptr needs the complete Impl to destroy
// it.
NativeWindow::NativeWindow() = default;
NativeWindow::NativeWindow(NativeWindow&&) noexcept = default;
NativeWindow& NativeWindow::operator=(NativeWindow&&) noexcept = default;
NativeWindow::~NativeWindow() = default;

void* NativeWindow::native_handle() const {
    if (!impl_) return nullptr;
    SDL_SysWMinfo info;
    // SDL reads the version in this struct to know its layout, so it must be filled in before the
    // query.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(impl_->window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    // An X11 window id is a number, carried here in a pointer's bits; it must never be
    // dereferenced.
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(info.info.x11.window));
}

Window NativeWindow::state() const {
    Window s;
    if (!impl_) return s;
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GetWindowSizeInPixels(impl_->window, &pw, &ph);
    SDL_GetWindowSize(impl_->window, &ww, &wh);
    const Uint32 flags = SDL_GetWindowFlags(impl_->window);
    s.physical_width = static_cast<std::uint32_t>(std::max(pw, 0));
    s.physical_height = static_cast<std::uint32_t>(std::max(ph, 0));
    // 3200 pixels across 1600 points gives 2.0. A zero size on either side falls back to 1.0,
    // which avoids a division by zero and a zero scale.
    s.system_scale_factor = (ww > 0 && pw > 0) ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
    s.scale_factor_override = impl_->description.scale_factor_override;
    s.focused = (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
    s.minimized = (flags & SDL_WINDOW_MINIMIZED) != 0;
    // The mode is the one set_mode recorded, since SDL's flags do not show a full screen made by
    // hand.
    s.mode = impl_->mode;
    return s;
}

// Requires an open window. The reference points into Impl and ends with it.
const WindowDescription& NativeWindow::description() const { return impl_->description; }

void NativeWindow::resize(const Window& want) {
    if (!impl_) return;
    const Window now = state();
    const float per_point = now.system_scale_factor > 0 ? now.system_scale_factor : 1.0f;
    const auto points = [&](std::uint32_t physical) {
        // At 2.0 pixels per point, 3200 physical pixels become 1600 points. The cap keeps a factor
        // below 1 from pushing the result past what 32 bits hold, where the conversion would be
        // undefined.
        return static_cast<std::uint32_t>(std::min<double>(static_cast<double>(physical) / per_point, 4294967295.0));
    };
    std::optional<std::uint32_t> uw, uh;
    SDL_Rect usable;
    // SDL returns a negative index on failure; display 0 stands in for it.
    const int display = std::max(SDL_GetWindowDisplayIndex(impl_->window), 0);
    if (SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        uw = static_cast<std::uint32_t>(usable.w);
        uh = static_cast<std::uint32_t>(usable.h);
    }
    const ClampedSize size = clamp_window_size(points(want.physical_width), points(want.physical_height), uw, uh);
    if (size.warning) logging::warn("render", *size.warning);
    SDL_SetWindowSize(impl_->window, static_cast<int>(std::min<std::uint32_t>(size.width, INT32_MAX)),
                      static_cast<int>(std::min<std::uint32_t>(size.height, INT32_MAX)));
    impl_->description.width = size.width;
    impl_->description.height = size.height;
}

// Borderless full screen is made by hand (no frame, the display's bounds)
// rather than through the window manager's full-screen state: a display
// without a window manager (a virtual one, a kiosk) has nobody to grant that
// state, and SDL would report a size the window never got.
core::Result<std::monostate, std::string> NativeWindow::set_mode(WindowMode mode) {
    // Having no window, or already being in the mode, counts as success. The second case also
    // keeps a repeated full-screen request from overwriting the saved windowed bounds.
    if (!impl_ || mode == impl_->mode) return std::monostate{};
    SDL_Window* w = impl_->window;
    if (mode == WindowMode::borderless_fullscreen) {
        const int display = SDL_GetWindowDisplayIndex(w);
        SDL_Rect bounds;
        // The display's bounds are fetched before anything changes, so a failure leaves window and
        // mode as they were.
        if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0)
            return core::unexpected(std::string(SDL_GetError()));
        // Saved before the frame goes and the size changes; the way back to windowed relies on
        // these values.
        SDL_GetWindowPosition(w, &impl_->windowed.x, &impl_->windowed.y);
        SDL_GetWindowSize(w, &impl_->windowed.w, &impl_->windowed.h);
        SDL_SetWindowBordered(w, SDL_FALSE);
        SDL_SetWindowPosition(w, bounds.x, bounds.y);
        SDL_SetWindowSize(w, bounds.w, bounds.h);
        SDL_RaiseWindow(w);
    } else {
        SDL_SetWindowBordered(w, SDL_TRUE);
        if (impl_->windowed.w > 0 && impl_->windowed.h > 0) {
            SDL_SetWindowSize(w, impl_->windowed.w, impl_->windowed.h);
            SDL_SetWindowPosition(w, impl_->windowed.x, impl_->windowed.y);
        }
    }
    impl_->mode = mode;
    return std::monostate{};
}

core::Result<NativeWindow, std::string> open_window(const WindowDescription& d) {
    // Filament's package draws through GLX: the window must be an X11 one.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // Keeps SDL from installing its own handlers for SIGINT and SIGTERM. Like the driver hint, it
    // has to precede the initialisation.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Only the first window starts video; later ones find it still running.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return core::unexpected(std::string(SDL_GetError()));
    std::optional<std::uint32_t> uw, uh;
    SDL_Rect usable;
    // No window exists yet to ask for its display, so the first display sets the limit.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        uw = static_cast<std::uint32_t>(usable.w);
        uh = static_cast<std::uint32_t>(usable.h);
    }
    ClampedSize size = clamp_window_size(d.width, d.height, uw, uh);
    if (size.warning) logging::warn("render", *size.warning);
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
    if (d.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (d.level == WindowLevel::always_on_top) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    SDL_Window* win = SDL_CreateWindow(d.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                       static_cast<int>(size.width), static_cast<int>(size.height), flags);
    if (!win) {
        return core::unexpected(std::string(SDL_GetError()));
    }
    NativeWindow out;
    out.impl_ = std::make_unique<NativeWindow::Impl>();
    // From here Impl owns the window, so the early return below also destroys it.
    out.impl_->window = win;
    out.impl_->description = d;
    out.impl_->description.width = size.width;
    out.impl_->description.height = size.height;
    if (!out.native_handle()) return core::unexpected(std::string("the window is not an X11 window"));
    return out;
}

const Window* primary_window(engine::World& w) {
    const Window* found = nullptr;
    for (auto [e, win] : w.query<engine::Entity, const Window>().with<PrimaryWindow>()) {
        // A second match makes the answer ambiguous, so two marked windows give null just as none
        // does.
        if (found) return nullptr;
        found = &win;
    }
    return found;
}

// Without a single primary window the previous Viewport stays in place. A 3200 x 1800 window at
// scale 2.0 gives 1600 x 900 logical.
void update_viewport(engine::World& w) {
    const Window* win = primary_window(w);
    if (!win) return;
    Viewport v{win->logical_width(), win->logical_height(), win->scale_factor()};
    // An equal value is not written again; the insert serves the first run, when the resource does
    // not exist yet.
    if (auto m = w.get_resource_mut<Viewport>()) m.set_if_changed(v);
    else w.insert_resource(v);
}

}  // namespace render
