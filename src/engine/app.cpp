/*
 * Gathers plugins, systems and start-up errors during set-up, then closes the schedules and drives
 * frames over one shared World. Registration fills schedules by label, finish completes the
 * plugins and builds those schedules, and update runs them in a fixed order. Two flags mark the
 * phases: finishing_ shuts out new plugins, finished_ shuts out new systems and sets. A late
 * addition becomes a recorded error instead of an exception.
 */
#include "engine/app.h"

#include "engine/diagnostics.h"
#include "engine/input.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "logging/logging.h"

namespace engine {

namespace {

void clear_input_edges(World& w) {
    if (auto k = w.get_resource_mut<Input<Key>>()) k->clear_edges();
    if (auto m = w.get_resource_mut<Input<MouseButton>>()) m->clear_edges();
}

}  // namespace

App::App() {
    world_.insert_resource(Time{});
    add_message<AppExit>();
    world_.insert_resource(Input<Key>{});
    world_.insert_resource(Input<MouseButton>{});
    world_.insert_resource(CursorPosition{});
    add_message<KeyboardInput>();
    add_message<MouseButtonInput>();
    add_message<MouseWheel>();
    add_message<TextInput>();
    world_.insert_resource(Diagnostics{});
    add_systems(PostUpdate, ENGINE_SYSTEM(propagate_transforms_system));
}

App::~App() = default;

// Logs at once because finish writes out its collected errors only on its first pass. The error is
// kept too, so a system added after a good finish still makes a later run return code 1.
void App::late(const std::string& what) {
    std::string text = what + " after the app was finished";
    logging::error("engine", text);
    startup_errors_.push_back(std::move(text));
}

App& App::add_plugin_boxed(std::unique_ptr<Plugin> p, std::string name) {
    if (finishing_) {
        late("plugin " + name + " added");
        return *this;
    }
    // The name goes in before build runs, so a plugin is listed ahead of those its own build adds.
    plugin_names_.push_back(name);
    plugins_.push_back(std::move(p));
    // By index: build may add more plugins and so grow the list.
    plugins_[plugins_.size() - 1]->build(*this);
    return *this;
}

Schedule& App::schedule_for(const ScheduleLabel& label) {
    auto it = schedules_.find(label);
    if (it == schedules_.end()) it = schedules_.emplace(label, Schedule(label.name)).first;
    return it->second;
}

App& App::add_systems(const ScheduleLabel& schedule, SystemConfig system) {
    // Plugins' finish may still register (they see every plugin built);
    // only a finished app refuses.
    if (finished_) {
        late("system " + system.system()->name() + " added");
        return *this;
    }
    schedule_for(schedule).add(std::move(system));
    return *this;
}

App& App::add_systems(const ScheduleLabel& schedule, SystemGroup systems) {
    for (SystemConfig& c : systems.flatten()) add_systems(schedule, std::move(c));
    return *this;
}

App& App::configure_sets(const ScheduleLabel& schedule, SetConfig set) {
    if (finished_) {
        late("set " + set.label().name + " configured");
        return *this;
    }
    schedule_for(schedule).configure(std::move(set));
    return *this;
}

core::Result<Unit, std::string> App::finish() {
    // A second call, even from inside a plugin's finish, skips the work and returns the errors
    // gathered so far.
    if (!finishing_) {
        finishing_ = true;
        for (std::size_t i = 0; i < plugins_.size(); ++i) plugins_[i]->finish(*this);
        // Plugins may register systems in finish; the schedules close after.
        finishing_ = false;
        for (auto& [label, schedule] : schedules_) {
            auto built = schedule.build();
            if (!built) startup_errors_.push_back(built.error());
        }
        finishing_ = true;
        finished_ = true;
        for (const std::string& e : startup_errors_) logging::error("engine", e);
    }
    if (startup_errors_.empty()) return Unit{};
    std::string all;
    for (const std::string& e : startup_errors_) all += (all.empty() ? "" : "\n") + e;
    return core::unexpected(all);
}

const Schedule* App::schedule(const ScheduleLabel& label) const {
    auto it = schedules_.find(label);
    return it == schedules_.end() ? nullptr : &it->second;
}

void App::run_schedule(const ScheduleLabel& label) {
    auto it = schedules_.find(label);
    // A label with no schedule is normal: state changes run enter and exit labels that may have
    // nothing registered.
    if (it != schedules_.end()) it->second.run(world_);
}

void App::transition_states() {
    for (auto& m : states_) m.transition(*this);
}

void App::update() {
    if (!finished_) (void)finish();
    if (auto t = world_.get_resource_mut<Time>()) t->advance();
    if (!started_) {
        started_ = true;
        run_schedule(Startup);
        for (auto& m : states_) m.enter_initial(*this);
    }
    run_schedule(PreUpdate);
    run_schedule(Update);
    run_schedule(PostUpdate);
    run_schedule(Last);
    transition_states();
    // Turning waits for the transitions, so messages written by exit and enter systems are in the
    // buffers before this frame's turn, and those systems still see the frame's input edges.
    for (auto& turn : turners_) turn(world_);
    clear_input_edges(world_);
}

AppExit App::run() {
    if (!finish()) return AppExit::error(1);
    for (;;) {
        update();
        std::optional<AppExit> exit;
        MessageReader<AppExit> reader(world_.get_resource<Messages<AppExit>>(), &exit_cursor_);
        while (const AppExit* e = reader.next()) {
            // Exits with codes 0, 3 and 5 in one frame give 3: the first error replaces a success,
            // and nothing replaces an error.
            if (!exit || (exit->is_success() && !e->is_success())) exit = *e;
        }
        if (exit) return *exit;
    }
}

}  // namespace engine
