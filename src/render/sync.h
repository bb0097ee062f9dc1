// The renderer as a resource, and the systems that mirror the components
// into it. The sync runs in PostUpdate after the transforms are propagated:
// it creates Filament entities for new components, writes transforms,
// geometry, materials, visibility and layers only when their change ticks
// moved, and destroys them when their entity is despawned or the component
// removed.
#pragma once

#include "engine/engine.h"
#include "render/backend.h"
#include "render/components.h"

#include <cstdint>
#include <memory>

namespace render {

struct RenderState;

// The renderer: the Filament engine with everything the sync made. Moving
// it moves the ownership; dropping it frees all of it, the engine last.
class RenderWorld {
public:
    RenderWorld();
    explicit RenderWorld(std::unique_ptr<RenderState> s);
    RenderWorld(RenderWorld&&) noexcept;
    RenderWorld& operator=(RenderWorld&&) noexcept;
    ~RenderWorld();

    RenderState* state() const { return state_.get(); }
    explicit operator bool() const { return state_ != nullptr; }

private:
    std::unique_ptr<RenderState> state_;
};

// What the sync wrote, counted since the app started (tests and the
// benchmark read it).
struct SyncStats {
    std::uint64_t renderables_created = 0;
    std::uint64_t renderables_destroyed = 0;
    std::uint64_t transforms_written = 0;
    std::uint64_t geometry_written = 0;
    std::uint64_t materials_written = 0;   // instance parameters
    std::uint64_t bindings_written = 0;    // instance set on a renderable
    std::uint64_t visibility_written = 0;  // layer masks
    std::uint64_t shadows_written = 0;
    std::uint64_t meshes_uploaded = 0;
    std::uint64_t images_uploaded = 0;
    std::uint64_t lights_written = 0;
    std::uint64_t cameras_written = 0;
    // Vertex and index buffer pairs made (a refilled mesh makes none).
    std::uint64_t buffers_made = 0;

    std::uint64_t writes() const {
        return renderables_created + renderables_destroyed + transforms_written + geometry_written +
               materials_written + bindings_written + visibility_written + shadows_written + meshes_uploaded +
               images_uploaded + lights_written + cameras_written;
    }
};

// Made from a backend and, for a window, its native handle (an X11
// window); without one the swap chain is an off-screen one of the given
// size. Filament ends the process when OpenGL finds no X display, so the
// window must have been opened first.
RenderWorld create_render_world(Backend backend, void* native_window, std::uint32_t width, std::uint32_t height);

// Live Filament objects made by render's owners, the engine included (for
// the test that nothing is left once an app is dropped).
std::int64_t live_filament_objects();

// How many vertex buffers exist (one per uploaded mesh).
std::size_t vertex_buffer_count(const engine::World& w);
// How many renderables exist.
std::size_t renderable_count(const engine::World& w);
// How many times the renderer handed Filament's commands to the driver and
// waited, because what it was writing might not have fitted in Filament's
// command stream (skin poses, the views of a big scene).
std::uint64_t command_handovers(const engine::World& w);
// How many point lights are in the scene (hidden ones are not).
std::size_t lamps_shown(const engine::World& w);

// The systems, in the order the render plugin runs them.
void sync_images(engine::World& w, engine::Local<std::uint64_t> cursor);
void sync_renderables(engine::World& w, engine::Local<std::uint64_t> last_run, engine::Local<std::uint64_t> cursor);
void sync_lights(engine::World& w);
void sync_cameras(engine::World& w);

}  // namespace render
