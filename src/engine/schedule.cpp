/*
 * Collects systems and sets, turns their ordering labels into a graph over registration indices,
 * and sorts that graph into the sequence that run walks. Labels are resolved only in build, so a
 * constraint may name a system that is added later. build also sizes the set verdicts that run
 * indexes, so it has to succeed after the last add or configure and before run. In run, a system's
 * sets are asked first, then its own conditions, and only then is it handed to run_system.
 */
#include "engine/schedule.h"

#include <algorithm>
#include <functional>
#include <map>
#include <queue>

namespace engine {

void Schedule::add(SystemConfig c) {
    Node n{std::move(c), std::make_unique<SystemState>(), {}};
    // Naming a set here creates its node, so a set can have members without being configured.
    for (const Label& l : n.config.sets()) n.sets.push_back(set_index(l));
    systems_.push_back(std::move(n));
}

// Finds a set by key or appends it. Nodes are not removed, so an index stays valid, while a
// reference into sets_ may not survive the next call.
std::size_t Schedule::set_index(const Label& l) {
    for (std::size_t i = 0; i < sets_.size(); ++i) {
        if (sets_[i].label.key == l.key) return i;
    }
    sets_.push_back(SetNode{l, {}, {}, {}, false});
    return sets_.size() - 1;
}

void Schedule::configure(SetConfig c) {
    SetNode& s = sets_[set_index(c.label())];
    s.configured = true;
    // Repeated calls for one set add up: constraints and conditions are appended, not replaced.
    s.after.insert(s.after.end(), c.afters().begin(), c.afters().end());
    s.before.insert(s.before.end(), c.befores().begin(), c.befores().end());
    s.conditions.insert(s.conditions.end(), c.conditions().begin(), c.conditions().end());
}

core::Result<Unit, std::string> Schedule::build() {
    const std::size_t n = systems_.size();
    std::vector<std::string> errors;

    std::map<const void*, std::size_t> by_key;
    for (std::size_t i = 0; i < n; ++i) {
        if (!by_key.emplace(systems_[i].config.system()->key(), i).second) {
            errors.push_back("system " + systems_[i].config.system()->name() + " is registered twice in " + name_);
        }
    }
    std::vector<std::vector<std::size_t>> members(sets_.size());
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t s : systems_[i].sets) members[s].push_back(i);
    }
    std::map<const void*, std::size_t> set_by_key;
    for (std::size_t s = 0; s < sets_.size(); ++s) set_by_key[sets_[s].label.key] = s;

    // The systems a label stands for, or an error naming it and who asked.
    auto resolve = [&](const Label& l, const std::string& who, std::vector<std::size_t>& out) {
        out.clear();
        if (!l.is_set) {
            auto it = by_key.find(l.key);
            if (it == by_key.end()) {
                errors.push_back("unknown system " + l.name + " (ordered against by " + who + ") in " + name_);
            } else {
                out.push_back(it->second);
            }
            return;
        }
        auto it = set_by_key.find(l.key);
        if (it == set_by_key.end() || (!sets_[it->second].configured && members[it->second].empty())) {
            errors.push_back("unknown set " + l.name + " (ordered against by " + who + ") in " + name_);
            return;
        }
        // A configured set without members yields an empty list, so ordering against it adds no
        // edges.
        out = members[it->second];
    };

    std::vector<std::vector<std::size_t>> next(n), prev(n);
    std::vector<std::size_t> indegree(n, 0);
    auto edge = [&](std::size_t from, std::size_t to) {
        // A system ordered against a set it belongs to does not wait on itself.
        if (from == to) return;
        // Repeated constraints are kept. Two edges from a to b list b twice in next[a] and give it
        // an indegree of 2, and the sort takes both off again.
        next[from].push_back(to);
        prev[to].push_back(from);
        ++indegree[to];
    };
    std::vector<std::size_t> others;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& who = systems_[i].config.system()->name();
        for (const Label& l : systems_[i].config.afters()) {
            resolve(l, who, others);
            for (std::size_t o : others) edge(o, i);
        }
        for (const Label& l : systems_[i].config.befores()) {
            resolve(l, who, others);
            for (std::size_t o : others) edge(i, o);
        }
    }
    for (std::size_t s = 0; s < sets_.size(); ++s) {
        for (const Label& l : sets_[s].after) {
            resolve(l, sets_[s].label.name, others);
            // Each member waits on each resolved system: 2 members ordered after a set of 3 make 6
            // edges.
            for (std::size_t o : others)
                for (std::size_t m : members[s]) edge(o, m);
        }
        for (const Label& l : sets_[s].before) {
            resolve(l, sets_[s].label.name, others);
            for (std::size_t o : others)
                for (std::size_t m : members[s]) edge(m, o);
        }
    }
    if (!errors.empty()) {
        std::string all;
        for (const auto& e : errors) all += (all.empty() ? "" : "; ") + e;
        return core::unexpected(all);
    }

    // Kahn's algorithm, always taking the earliest registered ready system.
    std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> ready;
    std::vector<std::size_t> deg = indegree;
    for (std::size_t i = 0; i < n; ++i) {
        if (deg[i] == 0) ready.push(i);
    }
    sorted_.clear();
    // With systems 0, 1 and 2 where 0 must follow 2, the queue starts as 1 and 2; popping 2
    // releases 0, and the order is 1, 2, 0.
    while (!ready.empty()) {
        std::size_t i = ready.top();
        ready.pop();
        sorted_.push_back(i);
        for (std::size_t j : next[i]) {
            if (--deg[j] == 0) ready.push(j);
        }
    }
    if (sorted_.size() != n) {
        // Every unsorted system waits on an unsorted one: walking back along
        // those waits must repeat a system, and the repeat closes a cycle.
        std::size_t at = 0;
        while (deg[at] == 0) ++at;
        // The walk follows prev through systems whose deg is still above zero; seen holds each
        // one's position in path, or -1.
        std::vector<std::size_t> path;
        std::vector<int> seen(n, -1);
        while (seen[at] < 0) {
            seen[at] = static_cast<int>(path.size());
            path.push_back(at);
            for (std::size_t j : prev[at]) {
                if (deg[j] != 0) {
                    at = j;
                    break;
                }
            }
        }
        // The lead-in before the repeat is cut off. A path 1, 2, 3 that returns to 2 has seen[2] =
        // 1, leaving 2, 3; reversed into run order it prints as 3 -> 2 -> 3.
        std::vector<std::size_t> loop(path.begin() + seen[at], path.end());
        std::reverse(loop.begin(), loop.end());
        std::string text = "cycle in " + name_ + ": ";
        for (std::size_t k : loop) text += systems_[k].config.system()->name() + " -> ";
        text += systems_[loop.front()].config.system()->name();
        // After a cycle no partial order remains, so run goes through no systems.
        sorted_.clear();
        return core::unexpected(text);
    }
    set_verdict_.assign(sets_.size(), -1);
    return Unit{};
}

void Schedule::run(World& w) {
    std::fill(set_verdict_.begin(), set_verdict_.end(), -1);
    for (std::size_t i : sorted_) {
        Node& node = systems_[i];
        bool go = true;
        for (std::size_t s : node.sets) {
            // A set's conditions are evaluated when the first member that gets this far is
            // reached, and the verdict holds for the rest of the run, even if systems in between
            // change what the conditions look at.
            if (set_verdict_[s] < 0) {
                bool ok = true;
                for (const Condition& c : sets_[s].conditions) {
                    if (!c(w)) {
                        ok = false;
                        break;
                    }
                }
                set_verdict_[s] = ok ? 1 : 0;
            }
            if (set_verdict_[s] == 0) {
                go = false;
                break;
            }
        }
        if (!go) continue;
        // Evaluation stops at the first false condition. Those behind it are not called, so their
        // own last_run stays where it was.
        for (const Condition& c : node.config.conditions()) {
            if (!c(w)) {
                go = false;
                break;
            }
        }
        if (go) run_system(w, *node.config.system(), *node.state);
    }
}

std::vector<std::string> Schedule::order() const {
    std::vector<std::string> out;
    for (std::size_t i : sorted_) out.push_back(systems_[i].config.system()->name());
    return out;
}

}  // namespace engine
