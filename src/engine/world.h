// The world: entities with their components, resources, observers and the
// change tick. Everything runs on the main thread; only the asset loaders
// work elsewhere, and they never touch the world.
#pragma once

#include "engine/change.h"
#include "engine/entity.h"
#include "engine/failure.h"
#include "engine/storage.h"
#include "engine/type_info.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

template <class... Ts>
class Query;
class World;

// The hierarchy: a child names its parent, the parent lists its children in
// the order they were attached. Kept consistent by World::set_parent and
// World::remove_parent; never insert these by hand.
struct Parent {
    Entity entity;
    friend bool operator==(const Parent&, const Parent&) = default;
};
struct Children {
    std::vector<Entity> entities;
};

namespace detail {

struct ResourceSlotBase {
    virtual ~ResourceSlotBase() = default;
    std::uint64_t added = 0;
    std::uint64_t changed = 0;
};

template <class T>
struct ResourceSlot final : ResourceSlotBase {
    explicit ResourceSlot(T v) : value(std::move(v)) {}
    T value;
};

struct ObserverBase {
    virtual ~ObserverBase() = default;
    virtual void run(World& world, const void* event) = 0;
};

}  // namespace detail

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- entities
    Entity spawn();
    template <class... Ts>
    Entity spawn(Ts... components) {
        Entity e = spawn();
        (insert(e, std::move(components)), ...);
        return e;
    }
    bool alive(Entity e) const {
        return e.index < generations_.size() && alive_[e.index] && generations_[e.index] == e.generation;
    }
    // Despawns e and all its descendants; e leaves its parent's children.
    // Nothing happens for an entity that is already gone.
    void despawn(Entity e);
    std::size_t entity_count() const { return live_count_; }
    // The live entity at an index (for queries walking indices).
    Entity entity_at(std::uint32_t index) const { return {index, generations_[index]}; }
    std::uint32_t index_bound() const { return static_cast<std::uint32_t>(generations_.size()); }
    bool index_alive(std::uint32_t index) const { return index < alive_.size() && alive_[index]; }

    // --- components; all of these do nothing for an entity that is gone
    template <class T>
    bool insert(Entity e, T value) {
        if (!alive(e)) return false;
        storage<T>().put(e.index, std::move(value), tick_);
        return true;
    }
    template <class T>
    bool remove(Entity e) {
        auto* s = find_storage<T>();
        if (!alive(e) || !s || !s->contains(e.index)) return false;
        s->erase(e.index);
        return true;
    }
    template <class T>
    bool contains(Entity e) const {
        auto* s = find_storage<T>();
        return alive(e) && s && s->contains(e.index);
    }
    template <class T>
    const T* get(Entity e) const {
        auto* s = find_storage<T>();
        return alive(e) && s ? s->get(e.index) : nullptr;
    }
    // Marks the component changed on write access; empty when absent.
    template <class T>
    Mut<T> get_mut(Entity e) {
        auto* s = find_storage<T>();
        if (!alive(e) || !s) return {};
        std::uint32_t slot = s->slot(e.index);
        if (slot == detail::absent) return {};
        return Mut<T>(&s->at_slot(slot), s->changed_slot(slot), tick_);
    }

    // --- hierarchy
    // Makes child a child of parent, leaving any former parent. Refused
    // (false) when either is gone, when they are the same entity, or when
    // parent lies below child, which would make a loop.
    bool set_parent(Entity child, Entity parent);
    void remove_parent(Entity child);
    Entity parent(Entity e) const;
    std::span<const Entity> children(Entity e) const;
    // Entities whose parent was set or removed since the transforms were last
    // propagated; the propagation takes them into `into` (its contents are
    // replaced), and the two lists swap their room.
    void take_reparented(std::vector<Entity>& into) {
        into.clear();
        into.swap(reparented_);
    }

    // --- resources
    template <class T>
    void insert_resource(T value) {
        auto& slot = resources_slot(detail::type_index<T>());
        slot = std::make_unique<detail::ResourceSlot<T>>(std::move(value));
        slot->added = slot->changed = tick_;
    }
    // Inserts the default value only when the resource is absent.
    template <class T>
    void init_resource() {
        if (!has<T>()) insert_resource(T{});
    }
    // Destroys the value now; false when there was none.
    template <class T>
    bool remove_resource() {
        std::size_t i = detail::type_index<T>();
        if (i >= resources_.size() || !resources_[i]) return false;
        auto gone = std::move(resources_[i]);
        return true;
    }
    template <class T>
    bool has() const {
        return resource_slot<T>() != nullptr;
    }
    template <class T>
    detail::ResourceSlot<T>* resource_slot() const {
        std::size_t i = detail::type_index<T>();
        return i < resources_.size() ? static_cast<detail::ResourceSlot<T>*>(resources_[i].get()) : nullptr;
    }
    template <class T>
    const T* get_resource() const {
        auto* s = resource_slot<T>();
        return s ? &s->value : nullptr;
    }
    template <class T>
    Mut<T> get_resource_mut() {
        auto* s = resource_slot<T>();
        return s ? Mut<T>(&s->value, &s->changed, tick_) : Mut<T>();
    }
    // Required access: throws MissingResource when absent.
    template <class T>
    const T& resource() const {
        auto* s = resource_slot<T>();
        if (!s) throw MissingResource(detail::type_name<T>());
        return s->value;
    }
    template <class T>
    Mut<T> resource_mut() {
        auto m = get_resource_mut<T>();
        if (!m) throw MissingResource(detail::type_name<T>());
        return m;
    }

    // --- queries (query.h)
    template <class... Ts>
    Query<Ts...> query();

    // --- messages (messages.h)
    template <class T>
    void write_message(T message);

    // --- observers (system.h): fn takes const E& and then system parameters.
    template <class E, class F>
    void observe(F fn, std::string name = {});
    // Runs the observers of E now, in registration order, each with its own
    // commands applied right after it.
    template <class E>
    void trigger(const E& event) {
        std::size_t i = detail::type_index<E>();
        if (i >= observers_.size()) return;
        // Index loop: an observer may register another observer.
        for (std::size_t k = 0; k < observers_[i].size(); ++k) observers_[i][k]->run(*this, &event);
    }
    void add_observer(std::size_t event_type, std::unique_ptr<detail::ObserverBase> o);

    // --- change ticks: every write is stamped with the current tick; a
    // system sees a change when it is newer than the system's last run.
    std::uint64_t tick() const { return tick_; }
    void advance_tick() { ++tick_; }

    // --- failures
    void set_failure_handler(FailureHandler h) { failure_ = std::move(h); }
    void fail(const Failure& f) const;

    // --- storage access for queries
    template <class T>
    detail::Storage<T>& storage() {
        auto& s = storage_slot(detail::type_index<T>());
        if (!s) s = std::make_unique<detail::Storage<T>>();
        return static_cast<detail::Storage<T>&>(*s);
    }
    template <class T>
    detail::Storage<T>* find_storage() const {
        std::size_t i = detail::type_index<T>();
        return i < storages_.size() ? static_cast<detail::Storage<T>*>(storages_[i].get()) : nullptr;
    }

private:
    std::unique_ptr<detail::StorageBase>& storage_slot(std::size_t i);
    std::unique_ptr<detail::ResourceSlotBase>& resources_slot(std::size_t i);
    void detach_from_parent(Entity child);
    void destroy(Entity e);

    std::vector<std::uint32_t> generations_;
    std::vector<std::uint8_t> alive_;
    std::vector<std::uint32_t> free_;
    std::size_t live_count_ = 0;
    std::vector<std::unique_ptr<detail::StorageBase>> storages_;
    std::vector<std::unique_ptr<detail::ResourceSlotBase>> resources_;
    std::vector<std::vector<std::unique_ptr<detail::ObserverBase>>> observers_;
    std::vector<Entity> reparented_;
    std::vector<Entity> despawn_stack_, despawn_doomed_;
    std::uint64_t tick_ = 1;
    FailureHandler failure_;
};

}  // namespace engine
