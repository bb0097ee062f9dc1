/*
 * Runs one system against the world, and builds the composite conditions and flattened groups that
 * a schedule takes in. run_system checks resources, calls the system, moves the tick on and then
 * applies the queued commands. Groups are reduced to plain configs, so a schedule needs no notion
 * of them.
 */
#include "engine/system.h"

namespace engine {

void run_system(World& w, SystemBase& sys, SystemState& state) {
    std::string missing;
    if (sys.missing(w, missing)) {
        w.fail({sys.name(), "resource " + missing + " does not exist"});
        return;
    }
    try {
        sys.call(w, state);
    } catch (const std::exception& e) {
        w.fail({sys.name(), e.what()});
    } catch (...) {
        w.fail({sys.name(), "unknown exception"});
    }
    // Noted before the tick moves on: writes the system stamped at tick 7 are not above a last_run
    // of 7, so it does not see them as changes next time.
    state.last_run = w.tick();
    w.advance_tick();
    // Also reached after an exception, so commands queued before the throw are still applied.
    state.commands.apply(w);
}

namespace {

struct AnyOf final : Condition::Base {
    std::vector<Condition> all;
    bool eval(World& w) override {
        for (const Condition& c : all) {
            if (c(w)) return true;
        }
        return false;
    }
};

struct Not final : Condition::Base {
    Condition inner;
    // An inner condition that is false for want of a resource makes this one true.
    bool eval(World& w) override { return !inner(w); }
};

}  // namespace

Condition any_of(std::vector<Condition> conditions) {
    auto b = std::make_shared<AnyOf>();
    b->name = "any_of";
    b->all = std::move(conditions);
    return Condition(std::shared_ptr<Condition::Base>(std::move(b)));
}

Condition not_(Condition c) {
    auto b = std::make_shared<Not>();
    b->name = "not";
    b->inner = std::move(c);
    return Condition(std::shared_ptr<Condition::Base>(std::move(b)));
}

std::vector<SystemConfig> SystemGroup::flatten() const {
    std::vector<SystemConfig> out;
    const std::vector<SystemConfig>* previous = nullptr;
    for (const auto& entry : entries_) {
        for (SystemConfig c : entry) {
            for (const Label& l : after_) c.after(l);
            for (const Label& l : before_) c.before(l);
            for (const Label& l : sets_) c.in_set(l);
            for (const Condition& k : conditions_) c.run_if(k);
            // Chaining a, group(b, c), d puts b and c after a, and d after both; b and c get no
            // order between themselves from this.
            if (chained_ && previous) {
                for (const SystemConfig& p : *previous) c.after(p);
            }
            out.push_back(std::move(c));
        }
        previous = &entry;
    }
    return out;
}

}  // namespace engine
