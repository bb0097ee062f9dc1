#include "client/kit/demo/steps.h"

namespace client::kit::demo {

Action step(Machine& m, double now, bool ready, const std::vector<Entry>& plan, bool picture_out) {
    const std::uint64_t len = plan.size();
    if (m.step == 0) {
        if (!m.waiting_since) m.waiting_since = now;
        if (!ready) {
            m.step_time = now;
            if (now - *m.waiting_since >= ready_limit_s) {
                m.done = true;
                m.step = 2 * len + 1;
                return {Action::Kind::give_up};
            }
            return {};
        }
        if (now - m.step_time < steady_s) return {};
        m.step = 1;
        m.step_time = now;
        // Straight on with the set-up of the first entry (or the finish).
    }
    if (m.step >= 2 * len + 1) {
        // Offered every frame until the mode has finished (its pictures may
        // still be on their way to the disk).
        if (m.done || now - m.step_time < exit_after_s) return {};
        return {Action::Kind::finish};
    }
    const std::size_t k = static_cast<std::size_t>((m.step - 1) / 2);
    if (m.step % 2 == 1) {
        // A picture is read from the target in the first frame drawn after
        // its request, frames later when the renderer falls behind: the
        // camera stays until the last one has been read, or it would show the next
        // view under the last one's name.
        if (k > 0 && picture_out && now - m.step_time < picture_wait_s) return {};
        Action a{Action::Kind::set_up, k, std::nullopt};
        if (plan[k].look != m.current_look) {
            a.look = plan[k].look;
            m.current_look = plan[k].look;
            m.step_time = now + look_settle_s;
        } else {
            m.step_time = now;
        }
        ++m.step;
        return a;
    }
    if (now - m.step_time < shot_settle_s) return {};
    ++m.step;
    m.step_time = now;
    return {Action::Kind::shoot, k, std::nullopt};
}

}  // namespace client::kit::demo
