// The window: its description, the entity that mirrors its state, and the
// SDL window itself. SDL's X11 driver makes the window without an OpenGL
// context of its own; Filament draws into its native X11 window.
#pragma once

#include "engine/engine.h"

#include <core/result.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace render {

enum class PresentMode { vsync, immediate };
enum class WindowLevel { normal, always_on_top };

struct WindowDescription {
    std::string title = "Varnholt";
    // Physical pixels.
    std::uint32_t width = 1600;
    std::uint32_t height = 900;
    // Physical pixels per logical pixel, instead of what the system reports.
    std::optional<float> scale_factor_override;
    PresentMode present = PresentMode::vsync;
    WindowLevel level = WindowLevel::normal;
    bool resizable = true;
    friend bool operator==(const WindowDescription&, const WindowDescription&) = default;
};

// How the window sits on its display: a window with its frame, or the
// whole display that holds it without a frame (borderless full screen).
enum class WindowMode : std::uint8_t { windowed, borderless_fullscreen };

// The state of a window, written by the runner every frame. A system that
// changes `mode` or the size has the runner apply it after the update.
struct Window {
    std::uint32_t physical_width = 0;
    std::uint32_t physical_height = 0;
    std::optional<float> scale_factor_override;
    float system_scale_factor = 1.0f;  // the system's pixels per window point
    bool focused = true;
    bool minimized = false;
    WindowMode mode = WindowMode::windowed;
    friend bool operator==(const Window&, const Window&) = default;

    // The override when set, else the system's factor.
    float scale_factor() const { return scale_factor_override ? *scale_factor_override : system_scale_factor; }
    float logical_width() const { return static_cast<float>(physical_width) / scale_factor(); }
    float logical_height() const { return static_cast<float>(physical_height) / scale_factor(); }
};

// Marks the window the game draws into.
struct PrimaryWindow {};

// The primary window's size for the UI: logical size and scale factor.
struct Viewport {
    float logical_width = 0;
    float logical_height = 0;
    float scale_factor = 1;
    friend bool operator==(const Viewport&, const Viewport&) = default;
};

// How often frames run: continuously, or at most 20 a second while the
// window is unfocused or minimised unless told to keep running.
struct UpdateMode {
    bool continuous_unfocused = false;
    friend bool operator==(const UpdateMode&, const UpdateMode&) = default;
};

// The frame rate the runner holds when the swap does not wait for vertical
// sync (0: no limit).
struct FrameLimit {
    double frames_per_second = 0;  // 0: the display's refresh rate
};

inline constexpr std::uint32_t min_window_width = 640;
inline constexpr std::uint32_t min_window_height = 360;

// A requested size clamped to at least 640 x 360 and at most the usable
// display area (when known); the warning text when it had to change.
struct ClampedSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::optional<std::string> warning;
};
ClampedSize clamp_window_size(std::uint32_t width, std::uint32_t height, std::optional<std::uint32_t> usable_width,
                              std::optional<std::uint32_t> usable_height);

// A colour cursor: 32 x 32 RGBA rows from the top, with the pixel that
// points.
struct CursorImage {
    static constexpr int size = 32;
    std::vector<std::uint8_t> rgba;
    int hot_x = 0, hot_y = 0;
    friend bool operator==(const CursorImage&, const CursorImage&) = default;
};

// The open SDL window. Move-only.
class NativeWindow {
public:
    NativeWindow();
    NativeWindow(NativeWindow&&) noexcept;
    NativeWindow& operator=(NativeWindow&&) noexcept;
    ~NativeWindow();

    // The X11 window id for Filament.
    void* native_handle() const;
    // The state as SDL reports it now.
    Window state() const;
    const WindowDescription& description() const;
    // Gives the window the physical size of `want` (in the system's points,
    // clamped as at opening, with the warning logged); the next state()
    // shows what the system made of it.
    void resize(const Window& want);
    // Makes the window borderless full screen on the display that holds it,
    // or windowed again at the size it had; the next state() shows the
    // size the system gave it. Fails with SDL's text.
    core::Result<std::monostate, std::string> set_mode(WindowMode mode);
    // Shows the image as the cursor over the window; nullopt: the system's.
    core::Result<std::monostate, std::string> set_cursor(const std::optional<CursorImage>& image);
    explicit operator bool() const { return impl_ != nullptr; }

    struct Impl;
    Impl* impl() const { return impl_.get(); }

private:
    friend core::Result<NativeWindow, std::string> open_window(const WindowDescription& d);
    std::unique_ptr<Impl> impl_;
};

// Opens the window through SDL's X11 driver. Fails with SDL's text (no
// display, no X11 driver). The size is clamped as clamp_window_size says,
// and the warning logged.
core::Result<NativeWindow, std::string> open_window(const WindowDescription& d);

// The primary window's Window component, if exactly one exists.
const Window* primary_window(engine::World& w);

// Mirrors the primary window into the Viewport resource (only on change).
void update_viewport(engine::World& w);

}  // namespace render
