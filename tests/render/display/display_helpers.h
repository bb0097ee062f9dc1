// Apps that draw into a real window on the OpenGL backend; the test binary
// runs under xvfb-run. Pictures are judged by what they show, loosely.
#pragma once

#include "engine/engine.h"
#include "render/components.h"
#include "render/draw.h"
#include "render/image.h"
#include "render/material.h"
#include "render/plugin.h"
#include "render/screenshot.h"
#include "render/stage/stage.h"
#include "render/sync.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

namespace display_test {

// The settings resource handed to StagePlugin as its type argument. Changing quality while the app
// runs changes the size the stage is drawn at.
struct Look {
    render::Quality quality = render::Quality::medium;
};

// Returns null after recording a test failure when no window opens, so a caller must check the
// pointer with an ASSERT before using it.
inline std::unique_ptr<engine::App> window_app(render::WindowDescription d) {
    auto window = render::open_window(d);
    if (!window) {
        ADD_FAILURE() << "cannot open the window: " << window.error();
        return nullptr;
    }
    auto app = std::make_unique<engine::App>();
    app->add_plugin(render::RenderPlugin(render::Backend::opengl, std::move(*window)));
    return app;
}

// A decoded screenshot: four bytes per pixel, rows packed without padding, top row first. Pixel
// (x, y) starts at byte (y * width + x) * 4.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    struct Mean {
        double r = 0, g = 0, b = 0;
    };
    // The mean colour of a rectangle given in fractions of the picture.
    Mean mean(double x0, double y0, double x1, double y1) const {
        // Bounds are cut down to whole pixels and the far edge is left out: 0.25 to 0.5 of a width
        // of 640 covers columns 160 to 319.
        Mean m;
        int n = 0;
        for (int y = int(y0 * height); y < int(y1 * height); ++y)
            for (int x = int(x0 * width); x < int(x1 * width); ++x) {
                const auto* p = &rgba[(std::size_t(y) * width + x) * 4];
                m.r += p[0], m.g += p[1], m.b += p[2];
                ++n;
            }
        // A rectangle smaller than a pixel may hold none; the mean then stays black instead of
        // dividing by zero.
        if (n) m.r /= n, m.g /= n, m.b /= n;
        return m;
    }
    // The share of pixels that are clearly red.
    double red_share() const {
        // Red must exceed twice each other channel plus 20, which rules out greys and oranges:
        // (200, 100, 20) fails because 200 is not above 220.
        std::size_t n = 0;
        for (std::size_t i = 0; i < rgba.size(); i += 4)
            if (rgba[i] > 60 && rgba[i] > 2 * rgba[i + 1] + 20 && rgba[i] > 2 * rgba[i + 2] + 20) ++n;
        return double(n) / double(rgba.size() / 4);
    }
};

// One pixel's colour.
struct Px {
    int r, g, b;
};
// There is no bounds check: x and y must lie inside the picture.
inline Px at(const Picture& p, int x, int y) {
    const auto* q = &p.rgba[(std::size_t(y) * p.width + x) * 4];
    return {q[0], q[1], q[2]};
}

// Runs frames until the screenshot of `target` (nullopt: the window) is
// written, then decodes the file.
inline std::optional<Picture> shoot(engine::App& app, const std::filesystem::path& file,
                                    std::optional<engine::Handle<render::Image>> target = std::nullopt,
                                    int warmup = 3) {
    auto& w = app.world();
    for (int i = 0; i < warmup; ++i) {
        app.update();
        render::draw_frame(w);
    }
    // The observer is not removed when this function returns, so it shares ownership of the result
    // instead of pointing at a local. A later call in the same app has a result of its own.
    auto done = std::make_shared<std::optional<render::ScreenshotDone>>();
    w.observe<render::ScreenshotDone>([done](const render::ScreenshotDone& d) { *done = d; });
    render::request_screenshot(w, {target, file});
    // The screenshot arrives some frames after it is requested, so frames go on until the observer
    // has fired. The limit of 400 turns a lost one into a failure instead of a hang.
    for (int i = 0; i < 400 && !*done; ++i) {
        app.update();
        if (render::draw_frame(w) != render::FrameResult::drawn) render::finish_gpu(w);
        render::finish_gpu(w);
    }
    if (!*done) {
        ADD_FAILURE() << "the screenshot never finished";
        return std::nullopt;
    }
    if (!(*done)->ok) {
        ADD_FAILURE() << (*done)->message;
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Picture p;
    int channels = 0;
    // The last argument makes stb_image give four channels whatever the file holds, which the
    // indexing in Picture relies on; channels receives the file's own count.
    unsigned char* px = stbi_load_from_memory(bytes.data(), int(bytes.size()), &p.width, &p.height, &channels, 4);
    if (!px) {
        ADD_FAILURE() << "the PNG does not decode";
        return std::nullopt;
    }
    p.rgba.assign(px, px + std::size_t(p.width) * p.height * 4);
    stbi_image_free(px);
    return p;
}

// The process id keeps test processes running side by side from overwriting each other's pictures.
inline std::filesystem::path temp_file(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("varnholt_render_" + std::to_string(::getpid()) + "_" + name);
}

}  // namespace display_test
