// Per-type component storage: a sparse set from entity index to a dense
// array of values, with the tick each value was added and last changed.
// Queries walk entities in index order, so the store keeps a sorted copy of
// its entity list, rebuilt only after an insertion or removal.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine::detail {

inline constexpr std::uint32_t absent = UINT32_MAX;

class StorageBase {
public:
    virtual ~StorageBase() = default;
    virtual void erase(std::uint32_t index) = 0;

    bool contains(std::uint32_t index) const { return slot(index) != absent; }
    std::uint32_t slot(std::uint32_t index) const { return index < sparse_.size() ? sparse_[index] : absent; }
    std::size_t size() const { return dense_.size(); }

    std::uint64_t added_tick(std::uint32_t slot) const { return added_[slot]; }
    std::uint64_t changed_tick(std::uint32_t slot) const { return changed_[slot]; }
    std::uint64_t* changed_slot(std::uint32_t slot) { return &changed_[slot]; }
    void mark_changed(std::uint32_t slot, std::uint64_t tick) { changed_[slot] = tick; }

    // Entity indices of this store in ascending order.
    const std::vector<std::uint32_t>& ordered() {
        if (order_dirty_) {
            order_ = dense_;
            std::sort(order_.begin(), order_.end());
            order_dirty_ = false;
        }
        return order_;
    }

protected:
    std::vector<std::uint32_t> sparse_;  // entity index -> slot, or absent
    std::vector<std::uint32_t> dense_;   // slot -> entity index
    std::vector<std::uint64_t> added_;
    std::vector<std::uint64_t> changed_;
    std::vector<std::uint32_t> order_;
    bool order_dirty_ = false;
};

template <class T>
class Storage final : public StorageBase {
public:
    T* get(std::uint32_t index) {
        std::uint32_t s = slot(index);
        return s == absent ? nullptr : &values_[s];
    }
    T& at_slot(std::uint32_t s) { return values_[s]; }

    // Inserts or replaces; a replaced value counts as changed, a new one as
    // added and changed.
    std::uint32_t put(std::uint32_t index, T value, std::uint64_t tick) {
        std::uint32_t s = slot(index);
        if (s != absent) {
            values_[s] = std::move(value);
            changed_[s] = tick;
            return s;
        }
        if (index >= sparse_.size()) sparse_.resize(index + 1, absent);
        s = static_cast<std::uint32_t>(dense_.size());
        sparse_[index] = s;
        dense_.push_back(index);
        values_.push_back(std::move(value));
        added_.push_back(tick);
        changed_.push_back(tick);
        order_dirty_ = true;
        return s;
    }

    void erase(std::uint32_t index) override {
        std::uint32_t s = slot(index);
        if (s == absent) return;
        std::uint32_t last = static_cast<std::uint32_t>(dense_.size() - 1);
        if (s != last) {
            values_[s] = std::move(values_[last]);
            dense_[s] = dense_[last];
            added_[s] = added_[last];
            changed_[s] = changed_[last];
            sparse_[dense_[s]] = s;
        }
        values_.pop_back();
        dense_.pop_back();
        added_.pop_back();
        changed_.pop_back();
        sparse_[index] = absent;
        order_dirty_ = true;
    }

    // Takes a value out and removes it (for moving it elsewhere).
    T take(std::uint32_t index) {
        T v = std::move(values_[slot(index)]);
        erase(index);
        return v;
    }

private:
    std::vector<T> values_;
};

}  // namespace engine::detail
