/*
 * Keeps entities alive as index and generation pairs, links them into parent and child trees, and
 * grows the per-type tables for stores, resources and observers. Spawning takes a freed index or a
 * new one, and destroying raises that index's generation, so a reused index yields a different
 * Entity. A link is held twice, as Parent on the child and in Children on the parent, and both
 * sides must change together. Changed links are queued in reparented_, which transform propagation
 * drains.
 */
#include "engine/world.h"

#include "logging/logging.h"

#include <algorithm>

namespace engine {

namespace detail {

// Ids follow the order in which types first ask, so they may differ between builds and must not be
// stored.
std::size_t next_type_index() {
    static std::size_t next = 0;
    return next++;
}

std::string_view pretty_argument(std::string_view pretty) {
    std::size_t start = pretty.find("= ");
    if (start == std::string_view::npos) return pretty;
    start += 2;
    // The argument ends at the first "; " or "]" outside angle brackets.
    int depth = 0;
    // Depth keeps a nested bracket from ending the name: "T = Grid<int[3]>]" gives "Grid<int[3]>",
    // as the inner "]" is met at depth 1.
    for (std::size_t i = start; i < pretty.size(); ++i) {
        char c = pretty[i];
        if (c == '<' || c == '(') ++depth;
        else if (c == '>' || c == ')') --depth;
        else if (depth == 0 && (c == ']' || c == ';')) return pretty.substr(start, i - start);
    }
    return pretty.substr(start);
}

std::string readable_name(std::string_view argument) {
    if (!argument.empty() && argument.front() == '&') argument.remove_prefix(1);
    std::string name(argument);
    constexpr std::string_view clang_anonymous = "(anonymous namespace)";
    for (std::size_t at = name.find(clang_anonymous); at != std::string::npos;
         at = name.find(clang_anonymous, at + 1)) {
        name.replace(at, clang_anonymous.size(), "{anonymous}");
    }
    return name;
}

std::string with_template_arguments(std::string name, std::string_view written) {
    const std::size_t open = written.find('<');
    // A name already ending in ">" has its arguments and would otherwise get them twice.
    if (open == std::string_view::npos || name.empty() || name.back() == '>') return name;
    return name + std::string(written.substr(open));
}

}  // namespace detail

std::string to_string(Entity e) {
    if (e.is_null()) return "null";
    return std::to_string(e.index) + "v" + std::to_string(e.generation);
}

void log_failure(const Failure& f) { logging::error("engine", f.error, {{"system", f.system}}); }

MissingResource::MissingResource(const std::string& type)
    : std::runtime_error("resource " + type + " does not exist") {}

World::World() : failure_(log_failure) {}

World::~World() {
    // Resources go first and in reverse order of their types, so that a
    // resource holding handles or threads is gone before the stores it uses.
    for (auto it = resources_.rbegin(); it != resources_.rend(); ++it) it->reset();
}

Entity World::spawn() {
    std::uint32_t index;
    // The last freed index is reused first: after 4v0 is destroyed, the next spawn returns 4v1.
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(generations_.size());
        generations_.push_back(0);
        alive_.push_back(0);
    }
    alive_[index] = 1;
    ++live_count_;
    return {index, generations_[index]};
}

void World::despawn(Entity e) {
    if (!alive(e)) return;
    // Only the top needs unlinking, since its parent survives; links inside the subtree vanish
    // with both their ends.
    detach_from_parent(e);
    // Depth first over a stack of our own: hierarchies can be deep. Both
    // lists keep their room for the next despawn (nothing below re-enters).
    std::vector<Entity>& stack = despawn_stack_;
    std::vector<Entity>& doomed = despawn_doomed_;
    stack.assign(1, e);
    doomed.clear();
    while (!stack.empty()) {
        Entity x = stack.back();
        stack.pop_back();
        doomed.push_back(x);
        if (const Children* c = get<Children>(x)) {
            for (Entity k : c->entities) {
                if (alive(k)) stack.push_back(k);
            }
        }
    }
    // Destruction waits until the walk ends, because it erases the Children lists the walk reads.
    for (Entity x : doomed) destroy(x);
}

// Must run once per live entity: a second call would put the index in free_ twice, and two spawns
// would share it.
void World::destroy(Entity e) {
    for (auto& s : storages_) {
        if (s) s->erase(e.index);
    }
    alive_[e.index] = 0;
    ++generations_[e.index];
    free_.push_back(e.index);
    --live_count_;
}

void World::detach_from_parent(Entity child) {
    const Parent* p = get<Parent>(child);
    if (!p) return;
    if (auto c = get_mut<Children>(p->entity)) {
        auto& list = c->entities;
        list.erase(std::remove(list.begin(), list.end(), child), list.end());
        // An emptied list is removed, so having Children means having at least one child.
        if (list.empty()) remove<Children>(p->entity);
    }
    remove<Parent>(child);
}

bool World::set_parent(Entity child, Entity parent) {
    if (!alive(child) || !alive(parent) || child == parent) return false;
    // Refuses cycles: with B under A, putting A under B climbs from B to A and fails. The other
    // upward and downward walks rely on this to end.
    for (Entity up = parent; !up.is_null(); up = this->parent(up)) {
        if (up == child) return false;
    }
    if (const Parent* p = get<Parent>(child); p && p->entity == parent) return true;
    detach_from_parent(child);
    insert(child, Parent{parent});
    reparented_.push_back(child);
    if (auto c = get_mut<Children>(parent)) {
        c->entities.push_back(child);
    } else {
        insert(parent, Children{{child}});
    }
    return true;
}

// Queues the child only if it had a parent, so its global placement is recomputed as a root.
void World::remove_parent(Entity child) {
    if (!contains<Parent>(child)) return;
    detach_from_parent(child);
    reparented_.push_back(child);
}

Entity World::parent(Entity e) const {
    const Parent* p = get<Parent>(e);
    return p ? p->entity : Entity::null();
}

// The span views the component's own vector, so changing the hierarchy while iterating can
// invalidate it.
std::span<const Entity> World::children(Entity e) const {
    const Children* c = get<Children>(e);
    return c ? std::span<const Entity>(c->entities) : std::span<const Entity>();
}

void World::add_observer(std::size_t event_type, std::unique_ptr<detail::ObserverBase> o) {
    if (event_type >= observers_.size()) observers_.resize(event_type + 1);
    observers_[event_type].push_back(std::move(o));
}

void World::fail(const Failure& f) const {
    if (failure_) failure_(f);
}

// The slot may hold null, and the reference lasts only until a higher index makes the vector grow.
std::unique_ptr<detail::StorageBase>& World::storage_slot(std::size_t i) {
    if (i >= storages_.size()) storages_.resize(i + 1);
    return storages_[i];
}

std::unique_ptr<detail::ResourceSlotBase>& World::resources_slot(std::size_t i) {
    if (i >= resources_.size()) resources_.resize(i + 1);
    return resources_[i];
}

}  // namespace engine
