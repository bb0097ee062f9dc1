// A schedule: the systems of one stage of the frame, sorted once from their
// ordering constraints. Ties keep registration order, so what no constraint
// orders runs as it was registered. Everything runs on the main thread.
#pragma once

#include "engine/system.h"

#include <core/result.h>

#include <compare>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

struct ScheduleLabel {
    enum class Kind { startup, pre_update, update, post_update, last, on_enter, on_exit };
    Kind kind = Kind::update;
    std::size_t state_type = 0;  // on_enter and on_exit: the state type
    std::int64_t value = 0;      // and the state's value
    std::string name;

    friend bool operator==(const ScheduleLabel& a, const ScheduleLabel& b) {
        return a.kind == b.kind && a.state_type == b.state_type && a.value == b.value;
    }
    friend auto operator<=>(const ScheduleLabel& a, const ScheduleLabel& b) {
        if (auto c = a.kind <=> b.kind; c != 0) return c;
        if (auto c = a.state_type <=> b.state_type; c != 0) return c;
        return a.value <=> b.value;
    }
};

inline const ScheduleLabel Startup{ScheduleLabel::Kind::startup, 0, 0, "Startup"};
inline const ScheduleLabel PreUpdate{ScheduleLabel::Kind::pre_update, 0, 0, "PreUpdate"};
inline const ScheduleLabel Update{ScheduleLabel::Kind::update, 0, 0, "Update"};
inline const ScheduleLabel PostUpdate{ScheduleLabel::Kind::post_update, 0, 0, "PostUpdate"};
inline const ScheduleLabel Last{ScheduleLabel::Kind::last, 0, 0, "Last"};

template <class S>
ScheduleLabel OnEnter(S s) {
    return {ScheduleLabel::Kind::on_enter, detail::type_index<S>(), static_cast<std::int64_t>(s),
            "OnEnter(" + detail::type_name<S>() + " " + std::to_string(static_cast<std::int64_t>(s)) + ")"};
}
template <class S>
ScheduleLabel OnExit(S s) {
    return {ScheduleLabel::Kind::on_exit, detail::type_index<S>(), static_cast<std::int64_t>(s),
            "OnExit(" + detail::type_name<S>() + " " + std::to_string(static_cast<std::int64_t>(s)) + ")"};
}

using Unit = std::monostate;

class Schedule {
public:
    explicit Schedule(std::string name) : name_(std::move(name)) {}

    void add(SystemConfig c);
    void configure(SetConfig c);

    // Sorts the systems; fails naming the systems of a cycle, or a system or
    // set that is ordered against but not in this schedule.
    core::Result<Unit, std::string> build();
    void run(World& w);

    // Names in run order (after build).
    std::vector<std::string> order() const;
    std::size_t size() const { return systems_.size(); }

private:
    struct Node {
        SystemConfig config;
        std::unique_ptr<SystemState> state;
        std::vector<std::size_t> sets;  // indices into sets_
    };
    struct SetNode {
        Label label;
        std::vector<Label> after, before;
        std::vector<Condition> conditions;
        bool configured = false;
    };

    std::size_t set_index(const Label& l);

    std::string name_;
    std::vector<Node> systems_;
    std::vector<SetNode> sets_;
    std::vector<std::size_t> sorted_;
    std::vector<std::int8_t> set_verdict_;  // per run: -1 unknown, 0 no, 1 yes
};

}  // namespace engine
