// What the client puts on entities for the renderer. The sync mirrors them
// into Filament every frame in PostUpdate (sync.h); nothing here holds a
// Filament object.
#pragma once

#include "engine/engine.h"
#include "render/color.h"
#include "render/image.h"
#include "render/mesh.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>
#include <optional>
#include <variant>

namespace render {

// The mesh an entity shows; drawn once it also has a material.
struct Mesh3d {
    engine::Handle<Mesh> handle;
    friend bool operator==(const Mesh3d&, const Mesh3d&) = default;
};

struct Perspective {
    float fov_y = 0.7853982f;  // radians
    float near = 0.1f;
    float far = 1000.0f;
    friend bool operator==(const Perspective&, const Perspective&) = default;
};

// Half the view's height in world units; the width follows the aspect.
struct Orthographic {
    float half_height = 10.0f;
    float near = -1000.0f;
    float far = 1000.0f;
    friend bool operator==(const Orthographic&, const Orthographic&) = default;
};

struct WindowTarget {
    friend bool operator==(const WindowTarget&, const WindowTarget&) = default;
};
// An image render target (Image::target). The scale factor is physical
// pixels per logical pixel of the target.
struct ImageTarget {
    engine::Handle<Image> image;
    float scale_factor = 1.0f;
    friend bool operator==(const ImageTarget&, const ImageTarget&) = default;
};
using CameraTarget = std::variant<WindowTarget, ImageTarget>;

// A 3D camera looking down its local -z with +y up. Cameras draw in
// ascending order; ties keep entity order.
struct Camera3d {
    std::variant<Perspective, Orthographic> projection = Perspective{};
    // nullopt: the ClearColor resource.
    std::optional<Color> clear_color;
    int order = 0;
    bool active = true;
    CameraTarget target = WindowTarget{};
    // The exposure as an exposure value at ISO 100; none: Filament's
    // default (f/16, 1/125 s, ISO 100, about 15), which suits full daylight.
    std::optional<float> ev100;
    friend bool operator==(const Camera3d&, const Camera3d&) = default;
};

// A sun: parallel light along the entity's local -z.
struct DirectionalLight {
    Color color = Color::white();
    float illuminance = 100000.0f;  // lux
    bool shadows = true;
    friend bool operator==(const DirectionalLight&, const DirectionalLight&) = default;
};

// A lamp shining every way from the entity's place (its rotation and scale
// do not matter). Hidden with the entity: a light under a hidden parent is
// taken out of the scene.
struct PointLight {
    Color color = Color::white();
    float intensity = 1000.0f;  // luminous power, lumens
    float range = 10.0f;        // metres at which it has faded out
    bool shadows = false;
    friend bool operator==(const PointLight&, const PointLight&) = default;
};

// A constant indirect light over the whole scene (a resource).
struct AmbientLight {
    Color color = Color::white();
    float brightness = 20000.0f;
    friend bool operator==(const AmbientLight&, const AmbientLight&) = default;
};

// A camera's sky: a cube image drawn behind its scene, its texels times
// the brightness (cd/m^2, met by the camera's exposure). A camera without
// one is cleared to its clear colour.
struct SkyBox {
    engine::Handle<Image> image;
    float brightness = 1000.0f;
    friend bool operator==(const SkyBox&, const SkyBox&) = default;
};

// A camera's image-based light: the irradiance of a blurred cube (as
// spherical harmonics computed from it) and the reflections of a cube with
// its mips, times the intensity. While a camera has one it takes the place
// of the AmbientLight resource for that camera's view.
struct EnvironmentLight {
    engine::Handle<Image> diffuse;
    engine::Handle<Image> specular;
    float intensity = 1000.0f;
    friend bool operator==(const EnvironmentLight&, const EnvironmentLight&) = default;
};

// Whether an entity is drawn (shared with the interface).
using engine::Visibility;

// The visibility the propagation computed: the answer for this frame.
struct InheritedVisibility {
    bool visible = true;
    friend bool operator==(const InheritedVisibility&, const InheritedVisibility&) = default;
};

struct NotShadowCaster {};
struct NotShadowReceiver {};

// Marks dressing: this entity and everything below it are drawn only while
// the renderer has room to spare (see render/budget.h), so that however
// much scenery a battlefield holds, the objects of play find room.
struct Decoration {};

// Which of the renderer's eight layers an entity is on (bit i = layer i);
// a camera with RenderLayers sees only those layers. Default: layer 0.
struct RenderLayers {
    std::uint8_t mask = 1;
    friend bool operator==(const RenderLayers&, const RenderLayers&) = default;
};

// Local bounds of an entity's mesh; inserted once the mesh data is there.
struct Aabb {
    Vec3 center;
    Vec3 half_extents;
    friend bool operator==(const Aabb&, const Aabb&) = default;
};

// The joint matrices of a skinned mesh this frame (column-major, from the
// mesh's space to its skinned place), shared by the renderables of every
// primitive that follows the same skin. A renderable of a skinned mesh is
// made once its entity has one.
struct SkinPose {
    std::shared_ptr<const std::vector<std::array<float, 16>>> joints;
    friend bool operator==(const SkinPose&, const SkinPose&) = default;
};

// Propagates Visibility down the hierarchy into InheritedVisibility
// (inserting it where missing); writes only where the answer changed.
void propagate_visibility(engine::World& w);
void propagate_visibility_system(engine::World& w);

}  // namespace render
