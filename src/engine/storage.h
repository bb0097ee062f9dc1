// Per-type component storage: a sparse set from entity index to a dense
// array of values, with the tick each value was added and last changed.
// Queries walk entities in index order, so the store keeps a sorted copy of
// its entity list. Insertions and removals only note themselves; the next
// query drops the removed indices in one pass and merges in the new ones,
// sorted apart: a few changes to a large store cost a pass over it, not a
// sort of it, and no allocation once the lists have grown.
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
    // The entity index held in a slot, for passes over the whole store.
    std::uint32_t index_at(std::uint32_t slot) const { return dense_[slot]; }

    std::uint64_t added_tick(std::uint32_t slot) const { return added_[slot]; }
    std::uint64_t changed_tick(std::uint32_t slot) const { return changed_[slot]; }
    std::uint64_t* changed_slot(std::uint32_t slot) { return &changed_[slot]; }
    void mark_changed(std::uint32_t slot, std::uint64_t tick) { changed_[slot] = tick; }

    // Removals for one reader that must see components leave (a change
    // tick cannot tell it): once asked for, every removal is noted, also
    // those of despawned entities, until the reader takes them.
    void note_removals() { noting_removals_ = true; }
    void take_removed(std::vector<std::uint32_t>& into) {
        into.clear();
        into.swap(removed_);
    }

    // Entity indices of this store in ascending order.
    const std::vector<std::uint32_t>& ordered() {
        if (order_erased_) {
            std::erase_if(order_, [&](std::uint32_t i) { return listing(i, Listing::ordered); });
            order_erased_ = false;
        }
        if (fresh_erased_) {
            std::erase_if(fresh_, [&](std::uint32_t i) { return listing(i, Listing::fresh); });
            fresh_erased_ = false;
        }
        if (!fresh_.empty()) merge_fresh();
        return order_;
    }

protected:
    // Where an entity index stands in the ordered list: absent from it, in
    // it, or among the insertions still to be merged.
    enum class Listing : std::uint8_t { none, ordered, fresh };

    void note_inserted(std::uint32_t index) {
        if (index >= listed_.size()) listed_.resize(index + 1, Listing::none);
        // An index removed and put back before the next query is still in
        // its list.
        if (listed_[index] != Listing::none) return;
        listed_[index] = Listing::fresh;
        fresh_.push_back(index);
    }
    void note_erased(std::uint32_t index) {
        if (noting_removals_) removed_.push_back(index);
        if (listed_[index] == Listing::ordered) order_erased_ = true;
        else if (listed_[index] == Listing::fresh) fresh_erased_ = true;
    }

    std::vector<std::uint32_t> sparse_;  // entity index -> slot, or absent
    std::vector<std::uint32_t> dense_;   // slot -> entity index
    std::vector<std::uint64_t> added_;
    std::vector<std::uint64_t> changed_;

private:
    // True for an index of list `in` that has left the store since: it
    // leaves the list as well.
    bool listing(std::uint32_t index, Listing in) {
        if (contains(index)) return false;
        if (listed_[index] == in) listed_[index] = Listing::none;
        return true;
    }

    void merge_fresh() {
        std::sort(fresh_.begin(), fresh_.end());
        // Merged from the back, in place: both lists are sorted and share no
        // index.
        std::size_t a = order_.size(), b = fresh_.size();
        order_.resize(a + b);
        for (std::size_t out = a + b; b > 0;) {
            if (a > 0 && order_[a - 1] > fresh_[b - 1]) order_[--out] = order_[--a];
            else order_[--out] = fresh_[--b];
        }
        for (std::uint32_t i : fresh_) listed_[i] = Listing::ordered;
        fresh_.clear();
    }

    std::vector<std::uint32_t> order_;  // the listed indices, ascending
    std::vector<std::uint32_t> fresh_;  // inserted since, not yet merged
    std::vector<Listing> listed_;       // entity index -> its listing
    bool order_erased_ = false;
    bool fresh_erased_ = false;
    std::vector<std::uint32_t> removed_;
    bool noting_removals_ = false;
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
        note_inserted(index);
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
        note_erased(index);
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
