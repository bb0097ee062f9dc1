// Engine overhead per frame with 2000 units of four parts each: the
// schedules with 150 systems (most skipped by their run conditions), ten
// filtered queries, a few hundred messages, and the transform propagation
// with 1% of the units moving. Also the start-up sort of 500 systems.
#include "engine/engine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <utility>

namespace {

using namespace engine;

// Times three things: a whole App frame, transform propagation by itself, and the ordering of a
// schedule. BM_Frame and BM_Propagation share the population from build_world; BM_Sort500 needs no
// world. In a frame, tick advances Frame, move_some and hits choose their units from it, and the
// message readers and queries add what they find to Sink, so their reads have an effect. Set-up
// and the costly first pass stay outside the timed loops of the first two, while the sort rebuilds
// its schedule every round.
enum class Mode { Menu, InGame };

struct Unit {
    std::uint32_t id = 0;
    float hp = 100;
};
struct Part {};
// Filter tag for q_moving only: move_some picks units by their place in the query and ignores it.
struct Moving {};
struct Selected {};
struct Dead {};
struct Health {
    float value = 1;
};
struct Hit {
    std::uint32_t unit;
    float amount;
};
struct Frame {
    std::uint64_t n = 0;
};
struct Sink {
    double sum = 0;
};

constexpr int units = 2000;
// A unit and its three parts make four entities, so build_world spawns 8000.
constexpr int parts_per_unit = 3;

void tick(ResMut<Frame> f) { ++f->n; }

// The slice counts places in query order, not Unit ids. With n = 1 it covers places 20 to 39; the
// start is a multiple of 20, at most 1980, so the slice never runs past the last unit, and it
// returns to the front after 100 frames.
void move_some(Query<Entity, Transform, With<Unit>> q, Res<Frame> frame) {
    // 1% of the units, a different slice each frame.
    std::uint64_t start = (frame->n * 20) % units;
    std::uint64_t k = 0;
    for (auto [e, t] : q) {
        if (k >= start && k < start + 20) t->translation.x += 0.1f;
        ++k;
    }
}

void hits(MessageWriter<Hit> w, Res<Frame> f) {
    // 7 shares no factor with 2000, so the 300 hits of a frame name 300 different units. With n =
    // 1, i = 299 gives 2094, which wraps to unit 94.
    for (std::uint32_t i = 0; i < 300; ++i) w.write(Hit{static_cast<std::uint32_t>((i * 7 + f->n) % units), 1.0f});
}
void take_hits(MessageReader<Hit> r, ResMut<Sink> s) {
    for (const Hit& h : r.read()) s->sum += h.amount;
}
void count_hits(MessageReader<Hit> r, ResMut<Sink> s) { s->sum += static_cast<double>(r.unread()); r.clear(); }
void first_hits(MessageReader<Hit> r, ResMut<Sink> s) {
    int k = 0;
    while (const Hit* h = r.next()) {
        s->sum += h->unit;
        // The count is tested after the add, so the fiftieth hit is still summed; clear() then
        // drops the rest.
        if (++k == 50) break;
    }
    r.clear();
}

// Ten filtered queries.
void q_alive(Query<const Unit, const GlobalTransform, Without<Dead>> q, ResMut<Sink> s) {
    for (auto [u, g] : q) s->sum += g.translation.x * 1e-9 + u.hp * 1e-12;
}
void q_selected(Query<Entity, const Unit, With<Selected>> q, ResMut<Sink> s) { s->sum += static_cast<double>(q.count()); }
void q_changed(Query<const GlobalTransform, Changed<GlobalTransform>, With<Unit>> q, ResMut<Sink> s) {
    for (auto [g] : q) s->sum += g.translation.y;
}
void q_added(Query<Entity, Added<Unit>> q, ResMut<Sink> s) { s->sum += static_cast<double>(q.count()); }
void q_parts(Query<const Transform, const Parent, With<Part>> q, ResMut<Sink> s) {
    for (auto [t, p] : q) s->sum += t.translation.z * 1e-9 + p.entity.index * 1e-15;
}
void q_optional(Query<const Unit, Opt<const Health>> q, ResMut<Sink> s) {
    // h is null for a unit without Health, which is three of every four.
    for (auto [u, h] : q) s->sum += h ? h->value : u.hp * 1e-9;
}
void q_health(Query<Health, Changed<Health>> q, ResMut<Sink> s) {
    for (auto [h] : q) s->sum += h.read().value;
}
void q_moving(Query<Entity, With<Moving>, Without<Dead>> q, ResMut<Sink> s) { s->sum += static_cast<double>(q.count()); }
void q_children(Query<const Children, With<Unit>> q, ResMut<Sink> s) {
    for (auto [c] : q) s->sum += static_cast<double>(c.entities.size());
}
void q_names(Query<const Name, Without<Part>> q, ResMut<Sink> s) { s->sum += static_cast<double>(q.count()); }

// Systems that the run conditions skip in this frame: one function body,
// registered many times under names of their own (as the client's many small
// systems are), so that the program compiles quickly.
void idle(ResMut<Sink> s) { s->sum += 1; }

// Every such system shares the function idle, so only the key and the name tell them apart. A
// Label that orders against one must carry the same pair.
SystemConfig numbered(const char* kind, int i, const void* key) {
    return SystemConfig(std::make_shared<FnSystem<decltype(&idle)>>(std::string(kind) + std::to_string(i), key, &idle));
}

// Only the addresses matter, as identities; the contents are never read. A count passed to
// add_idle or add_sortees must not exceed 1000.
char keys[1000];

void add_idle(App& app, int count) {
    // Alternate the conditions the battle, menu and network code use.
    for (int i = 0; i < count; ++i) {
        const ScheduleLabel& label = i % 3 == 0 ? PreUpdate : i % 3 == 1 ? Update : PostUpdate;
        auto c = numbered("idle", i, &keys[i]);
        // Both conditions are false here: the state stays Menu, and Dead is never inserted as a
        // resource. As 2 and 3 share no factor, each schedule gets both kinds of condition.
        c.run_if(i % 2 ? in_state(Mode::InGame) : resource_exists<Dead>());
        app.add_systems(label, c);
    }
}

void build_world(World& w) {
    for (int i = 0; i < units; ++i) {
        float x = static_cast<float>(i % 50), z = static_cast<float>(i / 50);
        Entity u = w.spawn(Unit{static_cast<std::uint32_t>(i)}, Transform::from_translation({x, 0, z}),
                           Name{"unit"});
        if (i % 10 == 0) w.insert(u, Selected{});
        if (i % 4 == 0) w.insert(u, Health{});
        if (i % 100 == 0) w.insert(u, Moving{});
        for (int p = 0; p < parts_per_unit; ++p) {
            Entity part = w.spawn(Part{}, Transform::from_translation({0, 0.5f * p, 0}));
            w.set_parent(part, u);
        }
    }
}

std::unique_ptr<App> make_app() {
    auto app = std::make_unique<App>();
    app->init_state(Mode::Menu);
    app->insert_resource(Frame{});
    app->insert_resource(Sink{});
    app->add_message<Hit>();
    build_world(app->world());
    app->add_systems(PreUpdate, ENGINE_SYSTEM(tick));
    app->add_systems(Update, group(ENGINE_SYSTEM(move_some), ENGINE_SYSTEM(hits)).chain());
    // Ordered after hits so that the readers find the messages written in the same frame.
    app->add_systems(Update, group(ENGINE_SYSTEM(take_hits), ENGINE_SYSTEM(count_hits), ENGINE_SYSTEM(first_hits))
                                 .after(ENGINE_SYSTEM(hits)));
    app->add_systems(Update, group(ENGINE_SYSTEM(q_selected), ENGINE_SYSTEM(q_added), ENGINE_SYSTEM(q_parts),
                                   ENGINE_SYSTEM(q_optional), ENGINE_SYSTEM(q_health), ENGINE_SYSTEM(q_moving),
                                   ENGINE_SYSTEM(q_children), ENGINE_SYSTEM(q_names)));
    app->add_systems(Last, group(ENGINE_SYSTEM(q_alive), ENGINE_SYSTEM(q_changed)));
    add_idle(*app, 133);
    (void)app->finish();
    app->update();  // the first frame propagates everything
    return app;
}

void BM_Frame(benchmark::State& state) {
    auto app = make_app();
    std::size_t systems = 0;
    for (const auto& label : {Startup, PreUpdate, Update, PostUpdate, Last}) {
        // A label without a schedule gives null and adds nothing. This file registers 16 working
        // systems and 133 idle ones.
        if (const Schedule* s = app->schedule(label)) systems += s->size();
    }
    for (auto _ : state) app->update();
    state.counters["entities"] = static_cast<double>(app->world().entity_count());
    state.counters["systems"] = static_cast<double>(systems);
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond);

void BM_Propagation(benchmark::State& state) {
    World w;
    build_world(w);
    std::uint64_t last = 0;
    // The full first pass is done here, untimed, so the loop measures only the passes after small
    // changes.
    propagate_transforms(w, last);
    std::vector<Entity> roots;
    for (auto [e] : w.query<Entity, With<Unit>>()) roots.push_back(e);
    std::size_t frame = 0;
    for (auto _ : state) {
        w.advance_tick();
        // Round 0 moves roots 0 to 19, round 1 roots 20 to 39, and round 100 starts over. Each
        // root carries three parts, so 80 global transforms go stale a round.
        for (std::size_t k = 0; k < 20; ++k) w.get_mut<Transform>(roots[(frame * 20 + k) % roots.size()])->translation.y += 0.1f;
        ++frame;
        propagate_transforms(w, last);
    }
}
BENCHMARK(BM_Propagation)->Unit(benchmark::kMillisecond);

void add_sortees(Schedule& s, int count) {
    // Each system after a scattered earlier one, and a tenth also before a
    // scattered later one.
    for (int i = 0; i < count; ++i) {
        auto c = numbered("sortee", i, &keys[i]);
        if (i > 0) {
            // The product needs 64 bits: it passes 32 already at i = 2. The remainder keeps j
            // below i; for i = 3 the shifted value is 62213338, so j = 1.
            int j = static_cast<int>((static_cast<std::uint64_t>(i) * 2654435761u >> 7) % static_cast<std::uint64_t>(i));
            c.after(Label{&keys[j], "sortee" + std::to_string(j), false});
        }
        // Names a system not yet added. Both kinds of constraint put the lower index first, so no
        // cycle can arise.
        if (i % 10 == 0 && i + 5 < count) c.before(Label{&keys[i + 5], "sortee" + std::to_string(i + 5), false});
        s.add(c);
    }
}

void BM_Sort500(benchmark::State& state) {
    for (auto _ : state) {
        Schedule s("Update");
        add_sortees(s, 500);
        auto r = s.build();
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_Sort500)->Unit(benchmark::kMillisecond);

}  // namespace
