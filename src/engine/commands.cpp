#include "engine/commands.h"

namespace engine {

void CommandQueue::apply(World& world) {
    // Swap the list out first: applying may queue more on this very queue.
    while (!items_.empty()) {
        auto batch = std::move(items_);
        items_.clear();
        for (auto& c : batch) c->apply(world);
    }
}

EntityCommands& EntityCommands::set_parent(Entity parent) {
    Entity e = entity_;
    commands_->add([e, parent](World& w) { w.set_parent(e, parent); });
    return *this;
}

EntityCommands& EntityCommands::remove_parent() {
    Entity e = entity_;
    commands_->add([e](World& w) { w.remove_parent(e); });
    return *this;
}

void EntityCommands::despawn() {
    Entity e = entity_;
    commands_->add([e](World& w) { w.despawn(e); });
}

}  // namespace engine
