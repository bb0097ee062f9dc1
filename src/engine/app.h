// The application: plugins, schedules, states and the frame loop.
//
// A frame (update): the clocks advance; Startup once (first frame only),
// then the initial state of every registered state type is entered; then
// PreUpdate, Update, PostUpdate and Last; then the state transitions; then
// the message buffers turn and the per-frame input edges clear.
#pragma once

#include "engine/schedule.h"
#include "engine/state.h"
#include "engine/system.h"
#include "engine/world.h"

#include <core/result.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class App;

class Plugin {
public:
    virtual ~Plugin() = default;
    // Called as soon as the plugin is added.
    virtual void build(App& app) = 0;
    // Called for every plugin, in the order they were added, once all are built.
    virtual void finish(App&) {}
};

// Ends App::run: code 0 is success.
struct AppExit {
    int code = 0;
    static AppExit success() { return {0}; }
    static AppExit error(int code = 1) { return {code == 0 ? 1 : code}; }
    bool is_success() const { return code == 0; }
    friend bool operator==(const AppExit&, const AppExit&) = default;
};

class App {
public:
    // Registers the engine's own parts: the clocks, the exit message, input,
    // the transform propagation and the diagnostics store.
    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    World& world() { return world_; }

    template <class P>
    App& add_plugin(P plugin) {
        return add_plugin_boxed(std::make_unique<P>(std::move(plugin)), detail::type_name<P>());
    }
    // Plugin names in the order they were added.
    const std::vector<std::string>& plugin_order() const { return plugin_names_; }

    App& add_systems(const ScheduleLabel& schedule, SystemConfig system);
    App& add_systems(const ScheduleLabel& schedule, SystemGroup systems);
    App& configure_sets(const ScheduleLabel& schedule, SetConfig set);

    template <class T>
    App& insert_resource(T value) {
        world_.insert_resource(std::move(value));
        return *this;
    }
    template <class T>
    App& init_resource() {
        world_.init_resource<T>();
        return *this;
    }
    // Registers a message type; registering it again changes nothing.
    template <class T>
    App& add_message() {
        if (!world_.has<Messages<T>>()) {
            world_.insert_resource(Messages<T>{});
            turners_.push_back([](World& w) {
                if (auto m = w.get_resource_mut<Messages<T>>()) m.get().turn();
            });
        }
        return *this;
    }
    template <class S>
    App& init_state(S initial);
    template <class E, class F>
    App& observe(F fn, std::string name = {}) {
        world_.observe<E>(std::move(fn), std::move(name));
        return *this;
    }
    void set_failure_handler(FailureHandler h) { world_.set_failure_handler(std::move(h)); }

    // Finishes the plugins and sorts every schedule. Start-up errors (a
    // cycle, an unknown system or set, a plugin or system added too late)
    // are all reported, one per line. Called by the first update if needed.
    core::Result<Unit, std::string> finish();
    bool finished() const { return finished_; }

    // One frame. Start-up errors are logged once; the frame then runs
    // whatever could be sorted.
    void update();
    // Frames until an exit message; returns the first error exit of that
    // frame, else its first exit. Start-up errors end it at once with code 1.
    AppExit run();

    const Schedule* schedule(const ScheduleLabel& label) const;

    // Runs a schedule now (for the state transitions and tests).
    void run_schedule(const ScheduleLabel& label);

private:
    App& add_plugin_boxed(std::unique_ptr<Plugin> p, std::string name);
    Schedule& schedule_for(const ScheduleLabel& label);
    void late(const std::string& what);
    void transition_states();

    struct StateMachine {
        std::function<void(App&)> enter_initial;
        std::function<void(App&)> transition;
    };

    World world_;
    std::vector<std::unique_ptr<Plugin>> plugins_;
    std::vector<std::string> plugin_names_;
    std::map<ScheduleLabel, Schedule> schedules_;
    std::vector<StateMachine> states_;
    std::vector<std::function<void(World&)>> turners_;
    std::vector<std::string> startup_errors_;
    bool finishing_ = false;
    bool finished_ = false;
    bool started_ = false;
    std::uint64_t exit_cursor_ = 0;
};

template <class S>
App& App::init_state(S initial) {
    if (world_.has<State<S>>()) return *this;
    world_.insert_resource(State<S>(initial));
    world_.insert_resource(NextState<S>{});
    StateMachine m;
    m.enter_initial = [](App& app) {
        if (const auto* st = app.world().get_resource<State<S>>()) app.run_schedule(OnEnter(st->get()));
    };
    m.transition = [](App& app) {
        World& w = app.world();
        auto next = w.get_resource_mut<NextState<S>>();
        const State<S>* current = w.get_resource<State<S>>();
        if (!next || !current || !next.read().pending()) return;
        auto kind = next.read().kind();
        S target = next.read().value();
        next.get().reset();
        S old = current->get();
        if (kind == NextState<S>::Kind::if_neq && old == target) return;
        app.run_schedule(OnExit(old));
        for (Entity e : scoped_to(w, old)) w.despawn(e);
        if (auto st = w.get_resource_mut<State<S>>()) st->assign(target);
        app.run_schedule(OnEnter(target));
    };
    states_.push_back(std::move(m));
    return *this;
}

}  // namespace engine
