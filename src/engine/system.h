// Systems: named free functions whose parameters say what they use. The
// parameters are deduced from the signature:
//
//   void fit(Commands cmd, ResMut<Stage> stage, Res<RenderLook> look,
//            Query<Entity, const Camera, Without<OwnTarget>> cameras);
//   app.add_systems(Update, ENGINE_SYSTEM(client::stage::fit).after(ENGINE_SYSTEM(setup)));
//
// Supported: World& (an exclusive system), Commands, Res, ResMut, OptRes,
// OptResMut, Query, MessageReader, MessageWriter, Local, const State<S>& and
// NextState<S>& (state.h). Run conditions are the same kind of function
// returning bool.
#pragma once

#include "engine/commands.h"
#include "engine/messages.h"
#include "engine/query.h"
#include "engine/resource.h"
#include "engine/world.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace engine {

// What one system keeps between its runs.
struct SystemState {
    // The world's tick at the end of the last run. It is 0 before the first one, so anything
    // stamped above 0 counts as added or changed then.
    std::uint64_t last_run = 0;
    // Filled through the Commands parameter during the call and applied once the call is over.
    CommandQueue commands;
    // Type-erased, but each pointer comes from make_shared of the real type and so still destroys
    // its value correctly. Slots of parameters that keep nothing stay null or are not allocated.
    std::vector<std::shared_ptr<void>> locals;  // one slot per parameter
};

namespace detail {

// Depends on T so that the assertion using it fires only when the primary template is
// instantiated, not when it is parsed.
template <class T>
inline constexpr bool always_false = false;

// How a parameter type is obtained. A specialization gives Fetched, the type held during the call;
// missing, which is asked before the call; and fetch, which may rely on missing having returned
// false. A new parameter type needs all three.
template <class P>
struct ParamTraits {
    static_assert(always_false<P>, "this type cannot be a system parameter");
};

template <>
struct ParamTraits<World> {
    using Fetched = World&;
    static bool missing(const World&, std::string&) { return false; }
    static World& fetch(World& w, SystemState&, std::size_t) { return w; }
};

template <>
struct ParamTraits<Commands> {
    using Fetched = Commands;
    static bool missing(const World&, std::string&) { return false; }
    // Commands writes into the queue of the system's own state, which outlives the call, so the
    // queue can be applied afterwards.
    static Commands fetch(World& w, SystemState& s, std::size_t) { return Commands(w, s.commands); }
};

// Writes name only when the resource is absent, so a caller may read it only after a true result.
template <class T>
bool missing_resource(const World& w, std::string& name) {
    if (w.has<T>()) return false;
    name = type_name<T>();
    return true;
}

// Without a slot the result is an empty Res. For a required parameter that case is ruled out by
// missing, which runs before any fetch.
template <class T>
Res<T> fetch_res(World& w, SystemState& s) {
    auto* slot = w.resource_slot<T>();
    return slot ? Res<T>(&slot->value, slot->added, slot->changed, s.last_run) : Res<T>();
}

template <class T>
ResMut<T> fetch_res_mut(World& w, SystemState& s) {
    auto* slot = w.resource_slot<T>();
    if (!slot) return {};
    // The Mut part points at the live changed tick, while slot->changed is also copied as it
    // stands now. With last_run 5 and changed 4, is_changed() stays false for the whole call even
    // if the system writes at tick 9.
    return ResMut<T>(Mut<T>(&slot->value, &slot->changed, w.tick()), slot->added, slot->changed, s.last_run);
}

template <class T>
struct ParamTraits<Res<T>> {
    using Fetched = Res<T>;
    static bool missing(const World& w, std::string& n) { return missing_resource<T>(w, n); }
    static Res<T> fetch(World& w, SystemState& s, std::size_t) { return fetch_res<T>(w, s); }
};

template <class T>
struct ParamTraits<ResMut<T>> {
    using Fetched = ResMut<T>;
    static bool missing(const World& w, std::string& n) { return missing_resource<T>(w, n); }
    static ResMut<T> fetch(World& w, SystemState& s, std::size_t) { return fetch_res_mut<T>(w, s); }
};

template <class T>
struct ParamTraits<OptRes<T>> {
    using Fetched = OptRes<T>;
    // Absence is no failure here: the system still runs and has to test the parameter before using
    // it.
    static bool missing(const World&, std::string&) { return false; }
    static OptRes<T> fetch(World& w, SystemState& s, std::size_t) {
        auto* slot = w.resource_slot<T>();
        // Built directly because fetch_res returns the base class Res, which does not convert to
        // OptRes.
        return slot ? OptRes<T>(&slot->value, slot->added, slot->changed, s.last_run) : OptRes<T>();
    }
};

template <class T>
struct ParamTraits<OptResMut<T>> {
    using Fetched = OptResMut<T>;
    static bool missing(const World&, std::string&) { return false; }
    static OptResMut<T> fetch(World& w, SystemState& s, std::size_t) {
        auto* slot = w.resource_slot<T>();
        if (!slot) return {};
        return OptResMut<T>(Mut<T>(&slot->value, &slot->changed, w.tick()), slot->added, slot->changed, s.last_run);
    }
};

template <class... Ts>
struct ParamTraits<Query<Ts...>> {
    using Fetched = Query<Ts...>;
    static bool missing(const World&, std::string&) { return false; }
    // The query gets both ends of the change window: last_run to compare ticks against, and the
    // current tick.
    static Query<Ts...> fetch(World& w, SystemState& s, std::size_t) { return Query<Ts...>(w, s.last_run, w.tick()); }
};

// Gives the value kept for one parameter position, creating it on first use. The cast holds
// because a position has the same type in every call of one signature, so a SystemState must not
// be shared between different functions. The value lives on the heap, so references handed out
// earlier survive the resize for a later parameter.
template <class T>
T& local_slot(SystemState& s, std::size_t slot) {
    if (s.locals.size() <= slot) s.locals.resize(slot + 1);
    // make_shared<T>() value-initializes, so a plain number starts at 0.
    if (!s.locals[slot]) s.locals[slot] = std::make_shared<T>();
    return *static_cast<T*>(s.locals[slot].get());
}

template <class T>
struct ParamTraits<Local<T>> {
    using Fetched = Local<T>;
    static bool missing(const World&, std::string&) { return false; }
    static Local<T> fetch(World&, SystemState& s, std::size_t slot) { return Local<T>(&local_slot<T>(s, slot)); }
};

template <class T>
struct ParamTraits<MessageReader<T>> {
    using Fetched = MessageReader<T>;
    static bool missing(const World& w, std::string& n) { return missing_resource<Messages<T>>(w, n); }
    static MessageReader<T> fetch(World& w, SystemState& s, std::size_t slot) {
        // The reader's number lives in the slot of its own parameter and so lasts between runs.
        // Two readers of the same message type, even in one system, each have their own.
        return MessageReader<T>(w.get_resource<Messages<T>>(), &local_slot<std::uint64_t>(s, slot));
    }
};

template <class T>
struct ParamTraits<MessageWriter<T>> {
    using Fetched = MessageWriter<T>;
    static bool missing(const World& w, std::string& n) { return missing_resource<Messages<T>>(w, n); }
    static MessageWriter<T> fetch(World& w, SystemState&, std::size_t) {
        // The slot is dereferenced without a test, which relies on missing having been asked
        // first.
        return MessageWriter<T>(&w.resource_slot<Messages<T>>()->value);
    }
};

// Strips const and references, so World& and const World& share one specialization, and const
// State<S>& finds the one for State<S>.
template <class P>
using Traits = ParamTraits<std::remove_cvref_t<P>>;

// Takes the result and parameter types apart. The forms below cover function pointers, const call
// operators as ordinary lambdas have, and the non-const ones of mutable lambdas.
template <class F>
struct Signature;
template <class R, class... P>
struct Signature<R (*)(P...)> {
    using Result = R;
    using Params = std::tuple<P...>;
};
template <class R, class C, class... P>
struct Signature<R (C::*)(P...) const> {
    using Result = R;
    using Params = std::tuple<P...>;
};
template <class R, class C, class... P>
struct Signature<R (C::*)(P...)> {
    using Result = R;
    using Params = std::tuple<P...>;
};
// Takes the address of the call operator, so a callable with an overloaded or templated one, such
// as a generic lambda, does not compile here.
template <class F>
struct CallableSignature : Signature<decltype(&F::operator())> {};
// A function pointer has no call operator and goes to Signature directly.
template <class R, class... P>
struct CallableSignature<R (*)(P...)> : Signature<R (*)(P...)> {};

// Calls fn with its parameters fetched from the world; Skip leading
// parameters are given by the caller (an observer's event).
template <class Params, std::size_t Skip>
struct Invoker;
template <class... P, std::size_t Skip>
struct Invoker<std::tuple<P...>, Skip> {
    using All = std::tuple<P...>;

    // Asks the parameters from left to right and stops at the first absent resource, whose name is
    // the one reported. With no parameters to fetch, the fold over || is false.
    static bool missing(const World& w, std::string& name) {
        return missing_from(w, name, std::make_index_sequence<sizeof...(P) - Skip>{});
    }
    template <std::size_t... I>
    static bool missing_from(const World& w, std::string& name, std::index_sequence<I...>) {
        return (Traits<std::tuple_element_t<I + Skip, All>>::missing(w, name) || ...);
    }

    // Must follow a missing that returned false, as the fetches of required parameters do not
    // check again.
    template <class F, class... Given>
    static decltype(auto) call(F& fn, World& w, SystemState& s, Given&&... given) {
        return call_with(fn, w, s, std::make_index_sequence<sizeof...(P) - Skip>{}, std::forward<Given>(given)...);
    }
    template <class F, std::size_t... I, class... Given>
    static decltype(auto) call_with(F& fn, World& w, SystemState& s, std::index_sequence<I...>, Given&&... given) {
        // Brace initialization fixes the fetch order from left to right. The tuple keeps the
        // fetched objects alive until fn returns, and I, counted without the skipped parameters,
        // is also the slot in SystemState::locals.
        std::tuple<typename Traits<std::tuple_element_t<I + Skip, All>>::Fetched...> params{
            Traits<std::tuple_element_t<I + Skip, All>>::fetch(w, s, I)...};
        // The elements are passed as lvalues, so a function may take a parameter by value or by
        // reference to the object in the tuple.
        return fn(std::forward<Given>(given)..., std::get<I>(params)...);
    }
};

}  // namespace detail

// --- systems

class SystemBase {
public:
    // The key is the system's identity, compared when ordering and when looking for duplicates;
    // the name serves only messages and listings.
    SystemBase(std::string name, const void* key) : name_(std::move(name)), key_(key) {}
    virtual ~SystemBase() = default;
    const std::string& name() const { return name_; }
    const void* key() const { return key_; }
    // Sets name to the first required resource that is absent.
    virtual bool missing(const World& w, std::string& name) const = 0;
    // Requires that missing returned false for the same world. Exceptions from the function pass
    // through to the caller.
    virtual void call(World& w, SystemState& s) = 0;

private:
    std::string name_;
    const void* key_;
};

// Binds a callable to the SystemBase interface. Skip is 0, as each parameter comes from the world.
template <class F>
class FnSystem final : public SystemBase {
    using Sig = detail::CallableSignature<F>;
    using Inv = detail::Invoker<typename Sig::Params, 0>;

public:
    FnSystem(std::string name, const void* key, F fn) : SystemBase(std::move(name), key), fn_(std::move(fn)) {}
    bool missing(const World& w, std::string& name) const override { return Inv::missing(w, name); }
    void call(World& w, SystemState& s) override { Inv::call(fn_, w, s); }

private:
    F fn_;
};

// Runs one system: reports a missing resource or an exception through the
// world's failure handler, then applies the system's commands.
void run_system(World& w, SystemBase& sys, SystemState& state);

// --- run conditions

class Condition {
public:
    // The type-erased part of a condition. eval may change state it keeps, which is why it is not
    // const.
    struct Base {
        virtual ~Base() = default;
        virtual bool eval(World& w) = 0;
        std::string name;
    };

    Condition() = default;
    explicit Condition(std::shared_ptr<Base> b) : base_(std::move(b)) {}
    // From any function or closure returning bool whose parameters are
    // system parameters; a resource it needs and the world lacks makes it
    // false.
    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, Condition>)
    Condition(F fn, std::string name = "run condition");

    // A default-constructed condition has no base and counts as true.
    bool operator()(World& w) const { return !base_ || base_->eval(w); }
    // Needs a base, so it must not be called on a default-constructed condition.
    const std::string& name() const { return base_->name; }

private:
    // Copies share one base. A condition copied to several systems therefore has one state and one
    // last_run between them.
    std::shared_ptr<Base> base_;
};

namespace detail {

template <class F>
struct FnCondition final : Condition::Base {
    using Inv = Invoker<typename CallableSignature<F>::Params, 0>;
    explicit FnCondition(F f) : fn(std::move(f)) {}
    bool eval(World& w) override {
        std::string missing_name;
        // A missing resource makes the condition false without reporting a failure, unlike in
        // run_system, and leaves last_run untouched.
        if (Inv::missing(w, missing_name)) return false;
        // Stays false when the call throws, so a failing condition holds its system back.
        bool result = false;
        try {
            result = static_cast<bool>(Inv::call(fn, w, state));
        } catch (const std::exception& e) {
            w.fail({name, e.what()});
        } catch (...) {
            w.fail({name, "unknown exception"});
        }
        // Change detection in a condition counts from its own last evaluation, not from the last
        // run of the system it guards.
        state.last_run = w.tick();
        return result;
    }
    F fn;
    SystemState state;
};

}  // namespace detail

template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Condition>)
Condition::Condition(F fn, std::string name) {
    // F is taken by value, so a function name has already decayed to a pointer. The constraint on
    // the constructor keeps it from being chosen for copying a Condition.
    auto b = std::make_shared<detail::FnCondition<F>>(std::move(fn));
    b->name = std::move(name);
    base_ = std::move(b);
}

template <class T>
Condition resource_exists() {
    // Asks the world directly instead of naming the resource as a parameter.
    return Condition([](const World& w) { return w.has<T>(); }, "resource_exists<" + detail::type_name<T>() + ">");
}
Condition any_of(std::vector<Condition> conditions);
template <class... C>
Condition any_of(C... conditions) {
    // Wraps each argument in a Condition, so plain functions and lambdas can be mixed with
    // finished conditions. Without arguments the list is empty and the result is false.
    return any_of(std::vector<Condition>{Condition(std::move(conditions))...});
}
Condition not_(Condition c);

// --- ordering labels and system configuration

struct Label {
    // The function's address for a system, or the address from set_key for a set.
    const void* key = nullptr;
    std::string name;
    // Selects whether the key is looked up among systems or among sets.
    bool is_set = false;
};

// Each S gets its own static object, and distinct objects have distinct addresses, so the address
// identifies the type. The value stored there is not used.
template <class S>
const void* set_key() {
    static const char key = 0;
    return &key;
}

// A set of systems, named by a type: struct MenuPresses {};
template <class S>
Label set_label() {
    return Label{set_key<S>(), detail::type_name<S>(), true};
}

// A system together with its constraints, which are only recorded here and take effect in
// Schedule::build. Copies share the SystemBase but have their own lists, so a change to one copy's
// constraints does not reach another.
class SystemConfig {
public:
    explicit SystemConfig(std::shared_ptr<SystemBase> s) : system_(std::move(s)) {}

    // Lets a config be passed where a label is expected, as in after(ENGINE_SYSTEM(setup)). Only
    // key and name carry over; constraints set on that config are dropped.
    operator Label() const { return Label{system_->key(), system_->name(), false}; }

    SystemConfig& after(Label l) { after_.push_back(std::move(l)); return *this; }
    SystemConfig& before(Label l) { before_.push_back(std::move(l)); return *this; }
    template <class S>
    SystemConfig& in_set() { sets_.push_back(set_label<S>()); return *this; }
    SystemConfig& in_set(Label l) { sets_.push_back(std::move(l)); return *this; }
    SystemConfig& run_if(Condition c) { conditions_.push_back(std::move(c)); return *this; }

    const std::shared_ptr<SystemBase>& system() const { return system_; }
    const std::vector<Label>& afters() const { return after_; }
    const std::vector<Label>& befores() const { return before_; }
    const std::vector<Label>& sets() const { return sets_; }
    const std::vector<Condition>& conditions() const { return conditions_; }

private:
    std::shared_ptr<SystemBase> system_;
    std::vector<Label> after_, before_, sets_;
    std::vector<Condition> conditions_;
};

// `written` is the function as the registration names it, which gives back
// a template's arguments where the compiler's name leaves them out.
template <auto F>
SystemConfig make_system(std::string_view written = {}) {
    using Fn = decltype(F);
    // Lambdas and member functions are turned away, because the key below is taken from a
    // function's address.
    static_assert(std::is_pointer_v<Fn> && std::is_function_v<std::remove_pointer_t<Fn>>,
                  "a system is a free function");
    // Each call makes a new FnSystem, but the same function gives the same key. That is how a
    // label made elsewhere finds the registered system, and how a second registration in one
    // schedule is noticed.
    return SystemConfig(std::make_shared<FnSystem<Fn>>(detail::with_template_arguments(detail::function_name<F>(), written),
                                                       reinterpret_cast<const void*>(F), F));
}

// A system registration keeping the function's qualified name.
#define ENGINE_SYSTEM(fn) ::engine::make_system<&fn>(#fn)

// Several systems configured together: what is set on the group applies to
// each member; chain() orders the entries as listed (an entry that is
// itself a group runs wholly after the entry before it).
class SystemGroup {
public:
    SystemGroup() = default;
    template <class... E>
    explicit SystemGroup(E... entries) {
        (add(std::move(entries)), ...);
    }
    // A single system becomes an entry of one member.
    void add(SystemConfig c) { entries_.push_back({std::move(c)}); }
    // The inner group is flattened now, so its settings and chain are already written into its
    // members as labels, and the outer chain sees it as one entry.
    void add(SystemGroup g) { entries_.push_back(g.flatten()); }

    // Only sets a flag that flatten reads, so it can be called before or after further add calls.
    SystemGroup& chain() { chained_ = true; return *this; }
    SystemGroup& after(Label l) { after_.push_back(std::move(l)); return *this; }
    SystemGroup& before(Label l) { before_.push_back(std::move(l)); return *this; }
    template <class S>
    SystemGroup& in_set() { sets_.push_back(set_label<S>()); return *this; }
    // Each member evaluates the condition for itself, whereas a condition on a set is evaluated at
    // most once in a run.
    SystemGroup& run_if(Condition c) { conditions_.push_back(std::move(c)); return *this; }

    // The members with the group's settings applied to each.
    std::vector<SystemConfig> flatten() const;

private:
    // One inner list for each entry added; chaining works between neighbouring lists, not inside
    // them.
    std::vector<std::vector<SystemConfig>> entries_;
    bool chained_ = false;
    std::vector<Label> after_, before_, sets_;
    std::vector<Condition> conditions_;
};

template <class... E>
SystemGroup group(E... entries) {
    return SystemGroup(std::move(entries)...);
}

// Constraints and conditions for a whole set, recorded until Schedule::configure merges them into
// the set's node. Ordering reaches the members the set has when build runs, whether they were
// added before or after this.
class SetConfig {
public:
    explicit SetConfig(Label l) : label_(std::move(l)) {}
    SetConfig& after(Label l) { after_.push_back(std::move(l)); return *this; }
    SetConfig& before(Label l) { before_.push_back(std::move(l)); return *this; }
    SetConfig& run_if(Condition c) { conditions_.push_back(std::move(c)); return *this; }
    const Label& label() const { return label_; }
    const std::vector<Label>& afters() const { return after_; }
    const std::vector<Label>& befores() const { return before_; }
    const std::vector<Condition>& conditions() const { return conditions_; }

private:
    Label label_;
    std::vector<Label> after_, before_;
    std::vector<Condition> conditions_;
};

template <class S>
SetConfig set() {
    return SetConfig(set_label<S>());
}

// --- observers

namespace detail {

// Adapts a callable to an observer of event E. Its first parameter is the event, handed over by
// the caller; Skip is 1 so that only the rest are fetched from the world.
template <class E, class F>
struct FnObserver final : ObserverBase {
    using Params = typename CallableSignature<F>::Params;
    using Inv = Invoker<Params, 1>;
    FnObserver(F f, std::string n) : fn(std::move(f)), name(std::move(n)) {}
    void run(World& w, const void* event) override {
        std::string missing_name;
        if (Inv::missing(w, missing_name)) {
            w.fail({name, "resource " + missing_name + " does not exist"});
            return;
        }
        try {
            // The cast is valid only if event points at an E. World::observe upholds this by
            // registering the observer under the type index of the same E.
            Inv::call(fn, w, state, *static_cast<const E*>(event));
        } catch (const std::exception& e) {
            w.fail({name, e.what()});
        } catch (...) {
            w.fail({name, "unknown exception"});
        }
        // Same order as in run_system: note the tick, move it on, then apply the commands, also
        // after an exception.
        state.last_run = w.tick();
        w.advance_tick();
        state.commands.apply(w);
    }
    F fn;
    std::string name;
    // Each observer has its own state, so its locals and last_run persist from one event to the
    // next.
    SystemState state;
};

}  // namespace detail

template <class E, class F>
void World::observe(F fn, std::string name) {
    // An unnamed observer is named after its event type, so that failures can still be attributed.
    if (name.empty()) name = "observer of " + detail::type_name<E>();
    add_observer(detail::type_index<E>(), std::make_unique<detail::FnObserver<E, F>>(std::move(fn), std::move(name)));
}

// An observer that keeps the function's qualified name.
#define ENGINE_OBSERVE(world, Event, fn) (world).template observe<Event>(&fn, ::engine::detail::function_name<&fn>())

}  // namespace engine
