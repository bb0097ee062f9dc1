// An ordered map kept as one sorted vector of (key, value) pairs with unique
// ascending keys. Frames hold thousands of entries and a server link keeps
// 32 frames per seat: one allocation per map instead of one per entry, a
// delta is one merge walk and a lookup a binary search.
#pragma once

#include <algorithm>
#include <cassert>
#include <utility>
#include <vector>

#include "core/fields_bin.h"

namespace protocol {

template <class K, class V>
class FlatMap {
public:
    using Entry = std::pair<K, V>;

    FlatMap() = default;

    // Entries in any order, keys possibly repeated: sorted by key with a
    // stable sort and the last entry of each key kept, as if each had been
    // assigned into an ordered map in turn.
    static FlatMap from_entries(std::vector<Entry> entries) {
        const auto by_key = [](const Entry& a, const Entry& b) { return a.first < b.first; };
        if (!std::is_sorted(entries.begin(), entries.end(), by_key))
            std::stable_sort(entries.begin(), entries.end(), by_key);
        FlatMap out;
        out.items_.reserve(entries.size());
        for (auto& e : entries) {
            if (!out.items_.empty() && !(out.items_.back().first < e.first)) {
                out.items_.back().second = std::move(e.second);
            } else {
                out.items_.push_back(std::move(e));
            }
        }
        return out;
    }

    // Appends an entry whose key is above every key held; the builders walk
    // the match state in id order, so this is the only insertion they need.
    void push_back(K key, V value) {
        assert(items_.empty() || items_.back().first < key);
        items_.emplace_back(std::move(key), std::move(value));
    }

    const V* find(const K& key) const {
        auto it = std::lower_bound(items_.begin(), items_.end(), key,
                                   [](const Entry& e, const K& k) { return e.first < k; });
        return it != items_.end() && !(key < it->first) ? &it->second : nullptr;
    }
    bool contains(const K& key) const { return find(key) != nullptr; }

    const std::vector<Entry>& entries() const { return items_; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void reserve(std::size_t n) { items_.reserve(n); }
    void clear() { items_.clear(); }

    bool operator==(const FlatMap&) const = default;

private:
    std::vector<Entry> items_;
};

}  // namespace protocol

// Wire form: the entry count, then key and value of each entry, keys
// ascending. A decoded map in another order, or with a key given twice, is
// read as assignments in turn: sorted, the last value of a key kept.
template <class K, class V>
struct core::bin::Codec<protocol::FlatMap<K, V>> {
    static void put(Writer& w, const protocol::FlatMap<K, V>& m) {
        w.count(m.size());
        for (const auto& [k, v] : m) {
            bin::put(w, k);
            bin::put(w, v);
        }
    }
    static Decoded<protocol::FlatMap<K, V>> get(Reader& r) {
        auto n = r.count();
        if (!n) return core::unexpected(n.error());
        std::vector<std::pair<K, V>> entries;
        for (std::size_t i = 0; i < *n; ++i) {
            auto k = bin::get<K>(r);
            if (!k) return core::unexpected(k.error());
            auto v = bin::get<V>(r);
            if (!v) return core::unexpected(v.error());
            entries.emplace_back(std::move(*k), std::move(*v));
        }
        return protocol::FlatMap<K, V>::from_entries(std::move(entries));
    }
};
