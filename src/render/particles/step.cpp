// Stepping one emitter: its particles age, move and end; then its spawner
// releases what it owes, born by the effect's rules at the emitter.
#include "render/particles/components.h"

#include <algorithm>
#include <cmath>

namespace render::particles {

namespace {

// Takes the scale out of a transform's axis, so that a scaled emitter turns the birth velocity
// without speeding it up. An axis of nearly no length is returned as it is, which avoids a
// division by zero.
Vec3 normalized_axis(Vec3 v) {
    const float l = std::sqrt(dot(v, v));
    return l > 1e-8f ? v * (1.0f / l) : v;
}

// Ages, ends and moves the particles in one pass. An ended particle is overwritten by the last
// one, so the order is not kept, and the index stays put because the particle moved in has not
// been stepped yet.
void advance(const Effect& effect, std::vector<Particle>& ps, float dt) {
    const Vec3 a = effect.acceleration;
    const float k = effect.drag;
    if (k > 0) {
        // dv/dt = a - k v, solved over the step: the same curve whatever
        // the frame rate.
        const float e = std::exp(-k * dt);
        // The integral of exp(-k t) over the step: how far the velocity in excess of the limit
        // still carries. With k = 2 and dt = 0.1, e is about 0.819 and grow about 0.091 instead of
        // 0.1.
        const float grow = (1.0f - e) / k;
        // The velocity at which drag cancels the acceleration; each particle's velocity decays
        // toward it.
        const Vec3 limit = a * (1.0f / k);
        for (std::size_t i = 0; i < ps.size();) {
            Particle& p = ps[i];
            p.age += dt;
            // Written as a negation so that a NaN age or lifetime ends the particle too, instead
            // of keeping it for good.
            if (!(p.age < p.lifetime)) {
                p = ps.back();
                ps.pop_back();
                continue;
            }
            const Vec3 rel = p.velocity - limit;
            p.position = p.position + limit * dt + rel * grow;
            p.velocity = limit + rel * e;
            ++i;
        }
        return;
    }
    const Vec3 half = a * (0.5f * dt * dt), dv = a * dt;
    for (std::size_t i = 0; i < ps.size();) {
        Particle& p = ps[i];
        p.age += dt;
        if (!(p.age < p.lifetime)) {
            p = ps.back();
            ps.pop_back();
            continue;
        }
        // The position moves by the old velocity plus half a dt squared, so it has to be updated
        // before the velocity.
        p.position = p.position + p.velocity * dt + half;
        p.velocity = p.velocity + dv;
        ++i;
    }
}

}  // namespace

// Says how many particles are due, before the capacity is applied. A step without time returns
// before touching the state, so a restart asked for during a pause is still served later. Restarts
// are told by comparing counters, so several between two steps count as one.
std::uint32_t spawn_count(const Spawner& spawner, SpawnerState& state, float dt) {
    if (!(dt > 0)) return 0;
    const bool restarted = state.restarts_ != state.served_;
    state.served_ = state.restarts_;
    const bool first = !state.started_;
    state.started_ = true;
    if (!state.active) {
        // Nothing is owed for the time off, and a restart asked for while
        // off is spent.
        state.carry_ = 0;
        state.timer_s_ = 0;
        return 0;
    }
    std::uint32_t n = 0;
    switch (spawner.kind) {
        case Spawner::Kind::rate: {
            if (restarted) state.carry_ = 0;
            const float rate = std::isfinite(spawner.rate) && spawner.rate > 0 ? spawner.rate : 0;
            // The fraction is carried over: rate 10 and dt 0.25 owe 2.5, release 2 and keep 0.5;
            // the next such step owes 3 and releases 3.
            const float owed = state.carry_ + rate * dt;
            // Far more than any capacity is as good as infinitely many.
            const float whole = std::floor(std::min(owed, 1e9f));
            n = static_cast<std::uint32_t>(whole);
            state.carry_ = owed - whole;
            // Past the cap, the remainder can be huge or infinite; it is dropped, or it would
            // flood the following steps.
            if (!(state.carry_ >= 0 && state.carry_ < 1)) state.carry_ = 0;
            break;
        }
        case Spawner::Kind::burst: n = restarted ? spawner.count : 0; break;
        case Spawner::Kind::periodic:
            if (first || restarted) {
                state.timer_s_ = 0;
                n = spawner.count;
            } else if (spawner.period_s > 0) {
                state.timer_s_ += dt;
                // A long step releases several waves: with a period of 0.25, a timer at 0.125 and
                // dt 0.5 make 0.625, which gives two waves and leaves 0.125.
                while (state.timer_s_ >= spawner.period_s) {
                    state.timer_s_ -= spawner.period_s;
                    n += spawner.count;
                }
            }
            break;
    }
    return n;
}

void step(const Effect& effect, const engine::GlobalTransform& at, const EffectProperties* properties,
          SpawnerState& spawner, Pool& pool, float dt) {
    if (!(dt > 0)) return;
    dt = std::min(dt, max_step_s);
    std::vector<Particle>& ps = pool.live();
    // Runs before the spawning, so that ended particles free their room and the newborn are not
    // aged in the step that bears them.
    if (!ps.empty()) advance(effect, ps, dt);

    std::uint32_t n = spawn_count(effect.spawner, spawner, dt);
    // The capacity may be below the live count; the test keeps the unsigned difference from
    // wrapping. Births beyond the room are lost, not owed.
    const std::size_t room = effect.capacity > ps.size() ? effect.capacity - ps.size() : 0;
    n = static_cast<std::uint32_t>(std::min<std::size_t>(n, room));
    if (!n) return;
    // Grows at least twofold to keep reallocations rare, but does not ask for more than the
    // effect's capacity.
    if (ps.capacity() < ps.size() + n)
        ps.reserve(std::min<std::size_t>(effect.capacity, std::max(ps.size() + n, ps.capacity() * 2)));
    Birth birth(pool.rng(), effect.properties, properties ? &properties->values : nullptr);
    const Vec3 xa = normalized_axis(at.x_axis), ya = normalized_axis(at.y_axis), za = normalized_axis(at.z_axis);
    for (std::uint32_t i = 0; i < n; ++i) {
        Particle p;
        // The rules run in list order on the same particle, so a later one can build on or
        // overwrite what an earlier one set.
        for (const BirthRule& rule : effect.birth) rule(p, birth);
        p.age = 0;
        p.position = p.position + at.translation;
        if (effect.rotate_velocity) p.velocity = xa * p.velocity.x + ya * p.velocity.y + za * p.velocity.z;
        ps.push_back(p);
    }
}

}  // namespace render::particles
