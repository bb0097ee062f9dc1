// Deferred changes to the world. A system queues them while it runs and
// they are applied right after it, so that no system changes the shape of
// the world under its own queries. A command for an entity that is gone by
// then is dropped without a word: the entity's fate was settled elsewhere.
#pragma once

#include "engine/world.h"

#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {

struct CommandBase {
    virtual ~CommandBase() = default;
    virtual void apply(World& world) = 0;
};

template <class F>
struct FnCommand final : CommandBase {
    explicit FnCommand(F f) : fn(std::move(f)) {}
    void apply(World& world) override { fn(world); }
    F fn;
};

}  // namespace detail

class CommandQueue {
public:
    template <class F>
    void push(F f) {
        items_.push_back(std::make_unique<detail::FnCommand<F>>(std::move(f)));
    }
    // Applies in queue order; commands queued while applying (by observers
    // triggered from here) are applied too.
    void apply(World& world);
    bool empty() const { return items_.empty(); }

private:
    std::vector<std::unique_ptr<detail::CommandBase>> items_;
};

class Commands;

class EntityCommands {
public:
    EntityCommands(Commands& c, Entity e) : commands_(&c), entity_(e) {}
    Entity id() const { return entity_; }
    template <class T>
    EntityCommands& insert(T value);
    template <class T>
    EntityCommands& remove();
    EntityCommands& set_parent(Entity parent);
    EntityCommands& remove_parent();
    void despawn();

private:
    Commands* commands_;
    Entity entity_;
};

class Commands {
public:
    Commands(World& world, CommandQueue& queue) : world_(&world), queue_(&queue) {}

    // The id is handed out now; the components arrive when the commands are
    // applied.
    template <class... Ts>
    EntityCommands spawn(Ts... components) {
        Entity e = world_->spawn();
        if constexpr (sizeof...(Ts) > 0) {
            queue_->push([e, ... c = std::move(components)](World& w) mutable { (w.insert(e, std::move(c)), ...); });
        }
        return EntityCommands(*this, e);
    }
    EntityCommands entity(Entity e) { return EntityCommands(*this, e); }

    template <class T>
    void insert_resource(T value) {
        queue_->push([v = std::move(value)](World& w) mutable { w.insert_resource(std::move(v)); });
    }
    template <class T>
    void init_resource() {
        queue_->push([](World& w) { w.init_resource<T>(); });
    }
    template <class T>
    void remove_resource() {
        queue_->push([](World& w) { w.remove_resource<T>(); });
    }
    // Triggers the observers of E when the commands are applied.
    template <class E>
    void trigger(E event) {
        queue_->push([ev = std::move(event)](World& w) { w.trigger(ev); });
    }
    // Any change to the world, deferred like the others.
    template <class F>
    void add(F fn) {
        queue_->push(std::move(fn));
    }

private:
    World* world_;
    CommandQueue* queue_;
};

template <class T>
EntityCommands& EntityCommands::insert(T value) {
    Entity e = entity_;
    commands_->add([e, v = std::move(value)](World& w) mutable { w.insert(e, std::move(v)); });
    return *this;
}

template <class T>
EntityCommands& EntityCommands::remove() {
    Entity e = entity_;
    commands_->add([e](World& w) { w.remove<T>(e); });
    return *this;
}

}  // namespace engine
