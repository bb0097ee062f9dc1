// Application states. State<S> holds the current value; NextState<S> the
// request for the frame boundary. States are enums.
//
//   set(x)         leave the current state and enter x, even when already in x
//   set_if_neq(x)  enter x unless already in x; a pending set(x) stays as it is
//
// The last request of a frame wins. At the boundary OnExit(old) runs, the
// entities marked DespawnOnExit{old} go with their children, the state
// changes and OnEnter(new) runs. A request made during the transition waits
// for the next boundary.
#pragma once

#include "engine/system.h"

#include <vector>

namespace engine {

template <class S>
class State {
public:
    explicit State(S s) : value_(s) {}
    const S& get() const { return value_; }
    bool operator==(S s) const { return value_ == s; }
    void assign(S s) { value_ = s; }

private:
    S value_;
};

template <class S>
class NextState {
public:
    enum class Kind { none, plain, if_neq };

    void set(S s) {
        kind_ = Kind::plain;
        value_ = s;
    }
    void set_if_neq(S s) {
        if (kind_ == Kind::plain && value_ == s) return;
        kind_ = Kind::if_neq;
        value_ = s;
    }
    bool pending() const { return kind_ != Kind::none; }
    Kind kind() const { return kind_; }
    const S& value() const { return value_; }
    void reset() { kind_ = Kind::none; }

private:
    Kind kind_ = Kind::none;
    S value_{};
};

// Despawned, with its children, when its state is left (re-entry included).
template <class S>
struct DespawnOnExit {
    S state;
};

namespace detail {

template <class S>
struct ParamTraits<State<S>> {
    using Fetched = const State<S>&;
    static bool missing(const World& w, std::string& n) { return missing_resource<State<S>>(w, n); }
    static const State<S>& fetch(World& w, SystemState&, std::size_t) { return w.resource<State<S>>(); }
};

template <class S>
struct ParamTraits<NextState<S>> {
    using Fetched = NextState<S>&;
    static bool missing(const World& w, std::string& n) { return missing_resource<NextState<S>>(w, n); }
    static NextState<S>& fetch(World& w, SystemState&, std::size_t) { return w.resource_mut<NextState<S>>().get(); }
};

}  // namespace detail

// True while the state is s; false when S is not a registered state.
template <class S>
Condition in_state(S s) {
    return Condition([s](OptRes<State<S>> st) { return st && st->get() == s; },
                     "in_state(" + detail::type_name<S>() + " " + std::to_string(static_cast<long long>(s)) + ")");
}

// The entities scoped to state s.
template <class S>
std::vector<Entity> scoped_to(World& w, S s) {
    std::vector<Entity> out;
    for (auto [e, scope] : w.query<Entity, const DespawnOnExit<S>>()) {
        if (scope.state == s) out.push_back(e);
    }
    return out;
}

}  // namespace engine
