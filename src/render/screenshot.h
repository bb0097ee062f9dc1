// Screenshots: a request names the window or an image render target and a
// file. After the next drawn frame the pixels are read back, written as PNG
// on a worker thread, and the outcome is triggered as ScreenshotDone on the
// main thread for observers. A file is written whole or not at all: the
// bytes go to a hidden name in the same folder, renamed into place, so a
// program watching the folder never reads half a picture.
#pragma once

#include "engine/engine.h"
#include "render/image.h"

#include <filesystem>
#include <optional>
#include <string>

namespace render {

struct ScreenshotRequest {
    std::optional<engine::Handle<Image>> image;  // nullopt: the window
    std::filesystem::path path;
};

struct ScreenshotDone {
    std::filesystem::path path;
    bool ok = false;
    std::uint32_t width = 0, height = 0;
    // The path on success, else "cannot write {path}: {reason}".
    std::string message;
};

void request_screenshot(engine::World& w, ScreenshotRequest request);
// Whether requests are still waiting to be read or written.
bool screenshots_pending(const engine::World& w);
// Whether requests still wait for a drawn frame to read them. Once read, a
// picture shows that frame, whatever moves after it.
bool screenshots_unread(const engine::World& w);

}  // namespace render
