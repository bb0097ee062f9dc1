#include "render/draw.h"

#include "logging/logging.h"
#include "render/gpu.h"
#include "render/screenshot.h"
#include "render/sync.h"
#include "render/window.h"

#include <filament/Skybox.h>
#include <filament/Viewport.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>
#include <thread>

namespace render {

using engine::World;

// What the screenshots share with Filament's read-back callback and the
// writer thread.
struct Shot {
    ScreenshotRequest request;
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    std::mutex mutex;
    bool read = false;     // pixels arrived
    bool written = false;  // the file is done, one way or another
    bool reported = false;
    std::string error;
    std::thread writer;
};

struct Screenshots {
    std::vector<ScreenshotRequest> queued;
    std::vector<std::shared_ptr<Shot>> in_flight;
    Screenshots() = default;
    Screenshots(Screenshots&&) = default;
    Screenshots& operator=(Screenshots&&) = default;
    ~Screenshots() {
        for (auto& s : in_flight)
            if (s->writer.joinable()) s->writer.join();
    }
};

void request_screenshot(World& w, ScreenshotRequest request) {
    if (!w.has<Screenshots>()) w.insert_resource(Screenshots{});
    w.resource_slot<Screenshots>()->value.queued.push_back(std::move(request));
}

bool screenshots_pending(const World& w) {
    const auto* s = w.get_resource<Screenshots>();
    return s && (!s->queued.empty() || !s->in_flight.empty());
}

bool screenshots_unread(const World& w) {
    const auto* s = w.get_resource<Screenshots>();
    return s && !s->queued.empty();
}

namespace {

// The bytes go to a hidden file beside the target, renamed over it once
// they are all on disk: whoever watches the folder sees the whole picture or
// none. Returns the reason on failure ("" on success).
std::string write_file_whole(const std::filesystem::path& target, const std::vector<std::uint8_t>& bytes) {
    static std::atomic<unsigned> serial{0};
    const std::filesystem::path temp =
        target.parent_path() / ("." + target.filename().string() + ".part" + std::to_string(::getpid()) + "-" +
                                std::to_string(serial.fetch_add(1)));
    std::string error;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (out) out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (out) out.flush();
        if (!out) error = std::strerror(errno);
    }
    std::error_code ec;
    if (error.empty()) {
        std::filesystem::rename(temp, target, ec);
        if (ec) error = ec.message();
    }
    if (!error.empty()) std::filesystem::remove(temp, ec);
    return error;
}

void write_png(std::shared_ptr<Shot> shot) {
    std::vector<std::uint8_t> px;
    {
        std::lock_guard lock(shot->mutex);
        px = std::move(shot->pixels);
    }
    std::string error;
    auto png = encode_png(shot->width, shot->height, px);
    if (!png) {
        error = png.error();
    } else {
        error = write_file_whole(shot->request.path, *png);
    }
    std::lock_guard lock(shot->mutex);
    shot->error = std::move(error);
    shot->written = true;
}

void read_back(RenderState& rs, World& w, const ScreenshotRequest& req, Screenshots& shots) {
    auto shot = std::make_shared<Shot>();
    shot->request = req;
    filament::RenderTarget* target = nullptr;
    if (req.image) {
        gpu::Image* img = *req.image ? image_for(w, rs, req.image->id()) : nullptr;
        if (!img || !img->target) {
            shot->error = "the image is not a render target";
            shot->written = true;
            shots.in_flight.push_back(shot);
            return;
        }
        target = img->target.get();
        shot->width = img->width;
        shot->height = img->height;
    } else {
        const Window* win = primary_window(w);
        shot->width = win ? win->physical_width : rs.headless_width;
        shot->height = win ? win->physical_height : rs.headless_height;
    }
    if (shot->width == 0 || shot->height == 0) {
        shot->error = "the window has no size";
        shot->written = true;
        shots.in_flight.push_back(shot);
        return;
    }
    const std::size_t size = std::size_t(shot->width) * shot->height * 4;
    auto* buffer = new std::uint8_t[size];
    auto* keep = new std::shared_ptr<Shot>(shot);
    filament::backend::PixelBufferDescriptor pbd(
        buffer, size, filament::backend::PixelDataFormat::RGBA, filament::backend::PixelDataType::UBYTE,
        [](void* buf, size_t n, void* user) {
            auto* sp = static_cast<std::shared_ptr<Shot>*>(user);
            auto* bytes = static_cast<std::uint8_t*>(buf);
            {
                std::lock_guard lock((*sp)->mutex);
                (*sp)->pixels.assign(bytes, bytes + n);
                (*sp)->read = true;
            }
            delete[] bytes;
            delete sp;
        },
        keep);
    if (target) rs.renderer->readPixels(target, 0, 0, shot->width, shot->height, std::move(pbd));
    else rs.renderer->readPixels(0, 0, shot->width, shot->height, std::move(pbd));
    shots.in_flight.push_back(shot);
}

}  // namespace

void poll_screenshots(World& w) {
    auto* slot = w.resource_slot<Screenshots>();
    if (!slot) return;
    std::vector<ScreenshotDone> done;
    auto& shots = slot->value;
    for (auto& s : shots.in_flight) {
        bool read, written;
        {
            std::lock_guard lock(s->mutex);
            read = s->read;
            written = s->written;
        }
        if (read && !written && !s->writer.joinable()) s->writer = std::thread(write_png, s);
        if (written) {
            if (s->writer.joinable()) s->writer.join();
            ScreenshotDone d;
            d.path = s->request.path;
            d.width = s->width;
            d.height = s->height;
            d.ok = s->error.empty();
            d.message = d.ok ? s->request.path.string() : "cannot write " + s->request.path.string() + ": " + s->error;
            s->reported = true;
            done.push_back(std::move(d));
        }
    }
    std::erase_if(shots.in_flight, [](const std::shared_ptr<Shot>& s) { return s->reported; });
    for (const ScreenshotDone& d : done) {
        if (!d.ok) logging::warn("render", d.message);
        w.trigger(d);
    }
}

FrameResult draw_frame(World& w) {
    RenderState* rs = render_state(w);
    if (!rs) return FrameResult::no_renderer;
    poll_screenshots(w);
    const ClearColor* clear = w.get_resource<ClearColor>();
    const Color cc = clear ? clear->color : ClearColor{}.color;
    filament::Renderer::ClearOptions options;
    // Filament takes this colour as sRGB and writes it linearised into the
    // window, which shows its bytes as sRGB with no post-processing in
    // between: hand it the encoding of the encoded colour, so that the
    // window shows the colour itself.
    auto twice = [](float c) { return linear_to_srgb(linear_to_srgb(c)); };
    options.clearColor = {twice(cc.r), twice(cc.g), twice(cc.b), cc.a};
    options.clear = true;
    options.discard = true;
    rs->renderer->setClearOptions(options);
    // A skipped frame is not counted as one: what the syncs wrote may still
    // wait in the command stream.
    if (!rs->renderer->beginFrame(rs->swap_chain)) return FrameResult::skipped;
    rs->syncs_since_frame = 0;

    // Cameras and full-screen passes in ascending order, a camera before a
    // pass of the same order, passes of one order by their step.
    struct Step {
        int order;
        gpu::Camera* camera;
        gpu::Pass* pass;
    };
    std::vector<Step> order;
    for (auto& c : rs->cameras)
        if (c.drawable) order.push_back({c.order, &c, nullptr});
    const bool any_camera = !order.empty();
    for (auto& p : rs->passes)
        if (p.drawable) order.push_back({p.order, nullptr, &p});
    std::stable_sort(order.begin(), order.end(), [](const Step& a, const Step& b) {
        if (a.order != b.order) return a.order < b.order;
        if ((a.camera != nullptr) != (b.camera != nullptr)) return a.camera != nullptr;
        return a.pass && b.pass && a.pass->step < b.pass->step;
    });
    if (any_camera && !rs->sky) {
        rs->sky = {rs->engine, filament::Skybox::Builder().color({0, 0, 0, 1}).build(*rs->engine)};
        // On every layer: a camera that sees only some layers still clears
        // to its colour instead of keeping what the target held.
        rs->sky->setLayerMask(0xff, 0xff);
        rs->scene->setSkybox(rs->sky.get());
    }
    // The scene's sky paints each camera's clear colour behind its scene;
    // it is set for each view just before that view is drawn.
    for (const Step& s : order) {
        if (s.pass) {
            rs->renderer->render(s.pass->view.get());
            continue;
        }
        const gpu::Camera* c = s.camera;
        // The scene's sky and indirect light belong to the scene, so a
        // camera's own are set for its view alone and put back after it.
        if (c->sky) {
            rs->scene->setSkybox(c->sky.get());
        } else {
            // The sky's colour reaches the target as given: encoded for a
            // target that shows sRGB bytes, linear for a linear one.
            const auto sky = [c](float v) { return c->encoded_target ? linear_to_srgb(v) : v; };
            rs->sky->setColor({sky(c->clear.r), sky(c->clear.g), sky(c->clear.b), c->clear.a});
        }
        if (c->light) rs->scene->setIndirectLight(c->light.get());
        // Drawing a view writes its commands in one go, about 650 bytes a
        // renderable (its uniforms, its draws in the colour and shadow
        // passes): a battle's view is megabytes, more than Filament keeps
        // free once the driver falls behind.
        make_room(*rs, rs->renderable_count * 700);
        rs->renderer->render(c->view.get());
        // Filament hands the view's commands over when it is drawn.
        rs->stream_bytes = 0;
        if (c->sky) rs->scene->setSkybox(rs->sky.get());
        if (c->light) rs->scene->setIndirectLight(rs->ambient.get());
    }
    // Always drawn, even empty: Filament clears the window in the first pass
    // that draws into it, and without one the window would keep garbage.
    // (A minimised window may have no pixels: then there is nothing to draw.)
    if (rs->overlay_view && rs->overlay_view->getViewport().width > 0 && rs->overlay_view->getViewport().height > 0)
        rs->renderer->render(rs->overlay_view.get());
    for (filament::View* v : rs->late_views)
        if (v->getViewport().width > 0 && v->getViewport().height > 0) rs->renderer->render(v);

    if (auto* slot = w.resource_slot<Screenshots>(); slot && !slot->value.queued.empty()) {
        auto queued = std::exchange(slot->value.queued, {});
        for (const auto& req : queued) read_back(*rs, w, req, slot->value);
    }
    rs->renderer->endFrame();
    rs->stream_bytes = 0;
    return FrameResult::drawn;
}

void finish_gpu(World& w) {
    if (RenderState* rs = render_state(w)) rs->engine->flushAndWait();
}

}  // namespace render
