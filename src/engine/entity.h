// An entity is an index into the world's tables and a generation: when an
// entity is despawned its index may be handed out again, but with the next
// generation, so an old id never finds the new entity.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

struct Entity {
    std::uint32_t index = UINT32_MAX;
    std::uint32_t generation = 0;

    static constexpr Entity null() { return {}; }
    bool is_null() const { return index == UINT32_MAX; }

    friend constexpr bool operator==(Entity, Entity) = default;
    friend constexpr auto operator<=>(Entity a, Entity b) {
        return a.index != b.index ? a.index <=> b.index : a.generation <=> b.generation;
    }
};

// "12v3": index 12, generation 3.
std::string to_string(Entity e);

// The name of an entity, for people and for look-ups by name.
struct Name {
    std::string value;
    friend bool operator==(const Name&, const Name&) = default;
};

}  // namespace engine

template <>
struct std::hash<engine::Entity> {
    std::size_t operator()(engine::Entity e) const noexcept {
        return std::hash<std::uint64_t>{}((std::uint64_t(e.generation) << 32) | e.index);
    }
};
