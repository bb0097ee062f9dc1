// Queries over the world's components.
//
//   for (auto [e, pos, vel] : world.query<Entity, Transform, const Velocity>().without<Frozen>()) ...
//
// Terms: Entity; const T (read); T (write, given as Mut<T>, which marks the
// component changed when reached for writing); Opt<const T> (a pointer,
// null when absent); Opt<T> (a Mut<T>, empty when absent). Filters: With<T>,
// Without<T>, Added<T> and Changed<T>, the last two against the last run of
// the system holding the query. Entities come in index order, so frames
// repeat exactly.
#pragma once

#include "engine/world.h"

#include <array>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace engine {

template <class T> struct Opt {};
template <class T> struct With {};
template <class T> struct Without {};
template <class T> struct Added {};
template <class T> struct Changed {};

namespace detail {

enum class TermKind { entity, read, write, optional_read, optional_write, with, without, added, changed };

// Constness alone chooses the access: const Velocity becomes a read of Velocity, plain Transform a
// write of Transform. Component drops the const so that both forms find the same store.
template <class T>
struct Term {
    static constexpr TermKind kind = std::is_const_v<T> ? TermKind::read : TermKind::write;
    using Component = std::remove_const_t<T>;
};
// The void component tells store_of() that there is no store to look up.
template <>
struct Term<Entity> {
    static constexpr TermKind kind = TermKind::entity;
    using Component = void;
};
template <class T>
struct Term<Opt<T>> {
    static constexpr TermKind kind = std::is_const_v<T> ? TermKind::optional_read : TermKind::optional_write;
    using Component = std::remove_const_t<T>;
};
template <class T> struct Term<With<T>> { static constexpr TermKind kind = TermKind::with; using Component = T; };
template <class T> struct Term<Without<T>> { static constexpr TermKind kind = TermKind::without; using Component = T; };
template <class T> struct Term<Added<T>> { static constexpr TermKind kind = TermKind::added; using Component = T; };
template <class T> struct Term<Changed<T>> { static constexpr TermKind kind = TermKind::changed; using Component = T; };

template <class T>
constexpr bool is_data = Term<T>::kind == TermKind::entity || Term<T>::kind == TermKind::read ||
                         Term<T>::kind == TermKind::write || Term<T>::kind == TermKind::optional_read ||
                         Term<T>::kind == TermKind::optional_write;

// Terms that an entity must have to match.
template <class T>
constexpr bool is_required = Term<T>::kind == TermKind::read || Term<T>::kind == TermKind::write ||
                             Term<T>::kind == TermKind::with || Term<T>::kind == TermKind::added ||
                             Term<T>::kind == TermKind::changed;

// Filters fall through to this empty tuple and so vanish when the parts are joined: Entity, const
// Velocity, Without<Frozen> yields a tuple of Entity and const Velocity& only.
template <class T>
struct Item {
    using type = std::tuple<>;
};
template <class T>
    requires(is_data<T>)
struct Item<T> {
    using C = typename Term<T>::Component;
    static constexpr TermKind k = Term<T>::kind;
    using type = std::tuple<std::conditional_t<
        k == TermKind::read, const C&, std::conditional_t<k == TermKind::optional_read, const C*, Mut<C>>>>;
};
template <>
struct Item<Entity> {
    using type = std::tuple<Entity>;
};

}  // namespace detail

// Finds the stores once on construction, then walks candidate indices, tests each against all
// terms and builds an item only for those that pass. Candidates come from the smallest required
// store, or from the whole index range when no term is required.
template <class... Ts>
class Query {
    static constexpr std::size_t N = sizeof...(Ts);

public:
    using Item = decltype(std::tuple_cat(std::declval<typename detail::Item<Ts>::type>()...));

    // The smallest required store drives the walk, since a match must be in every one of them:
    // with 500 Transforms and 20 Velocities only 20 indices are tested. Optional and Without terms
    // cannot drive, as a matching entity may lack them. A required component without a store means
    // that nothing can match.
    Query(World& world, std::uint64_t last_run, std::uint64_t this_run)
        : world_(&world), last_run_(last_run), this_run_(this_run) {
        std::size_t i = 0;
        ((stores_[i++] = store_of<Ts>()), ...);
        i = 0;
        bool empty = false;
        std::size_t best = SIZE_MAX;
        ((void)([&] {
             if constexpr (detail::is_required<Ts>) {
                 if (!stores_[i]) empty = true;
                 else if (stores_[i]->size() < best) {
                     best = stores_[i]->size();
                     driver_ = stores_[i];
                 }
             }
             ++i;
         }()), ...);
        empty_ = empty;
    }

    // The same query with one more filter.
    template <class T> Query<Ts..., With<T>> with() const { return {*world_, last_run_, this_run_}; }
    template <class T> Query<Ts..., Without<T>> without() const { return {*world_, last_run_, this_run_}; }
    template <class T> Query<Ts..., Added<T>> added() const { return {*world_, last_run_, this_run_}; }
    template <class T> Query<Ts..., Changed<T>> changed() const { return {*world_, last_run_, this_run_}; }

    bool matches(std::uint32_t index) const {
        // The empty_ test must come first, because check() follows the store pointers of required
        // terms without testing them. The alive test drops unused indices that a walk over the
        // whole range would meet.
        if (empty_ || !world_->index_alive(index)) return false;
        return matches_all(index, std::index_sequence_for<Ts...>{});
    }

    // The item of one entity, if it matches.
    std::optional<Item> get(Entity e) {
        // matches() knows only the index, so the generation is tested here first; otherwise the
        // old id 12v3 would yield the item of 12v4.
        if (!world_->alive(e) || !matches(e.index)) return std::nullopt;
        return fetch(e.index);
    }
    bool contains(Entity e) const { return world_->alive(e) && matches(e.index); }

    class iterator {
    public:
        // Skipping at once puts begin() on the first match, or on the end position if there is
        // none.
        iterator(Query* q, std::size_t pos) : q_(q), pos_(pos) { skip(); }
        Item operator*() const { return q_->fetch(q_->index_at(pos_)); }
        iterator& operator++() {
            ++pos_;
            skip();
            return *this;
        }
        // Only positions are compared, so both iterators must come from the same query and the
        // same walk.
        bool operator!=(const iterator& o) const { return pos_ != o.pos_; }
        bool operator==(const iterator& o) const { return pos_ == o.pos_; }

    private:
        void skip() {
            while (pos_ < q_->end_pos() && !q_->matches(q_->index_at(pos_))) ++pos_;
        }
        Query* q_;
        std::size_t pos_;
    };

    iterator begin() {
        // Points at the driver's own index list rather than copying it. Until this runs, end_pos()
        // would give the bound of the whole index range, not the length of that list.
        order_ = driver_ ? &driver_->ordered() : nullptr;
        return iterator(this, 0);
    }
    iterator end() { return iterator(this, end_pos()); }

    // Tests every candidate, so the cost grows with the driver's size; empty() stops at the first
    // match.
    std::size_t count() {
        std::size_t n = 0;
        for (auto it = begin(); it != end(); ++it) ++n;
        return n;
    }
    // begin() picks the driver's order, which end() then measures: it must
    // come first (the operands of != are unsequenced).
    bool empty() {
        iterator first = begin();
        return !(first != end());
    }

private:
    template <class T>
    detail::StorageBase* store_of() const {
        if constexpr (std::is_same_v<typename detail::Term<T>::Component, void>) return nullptr;
        else return world_->template find_storage<typename detail::Term<T>::Component>();
    }

    std::size_t end_pos() const {
        if (empty_) return 0;
        return order_ ? order_->size() : world_->index_bound();
    }
    std::uint32_t index_at(std::size_t pos) const {
        return order_ ? (*order_)[pos] : static_cast<std::uint32_t>(pos);
    }

    template <class T>
    bool check(detail::StorageBase* s, std::uint32_t index) const {
        using detail::TermKind;
        constexpr TermKind k = detail::Term<T>::kind;
        if constexpr (k == TermKind::entity || k == TermKind::optional_read || k == TermKind::optional_write) {
            return true;
        } else if constexpr (k == TermKind::without) {
            // Without a store no entity has the component, so the filter passes.
            return !s || !s->contains(index);
        } else {
            std::uint32_t slot = s->slot(index);
            if (slot == detail::absent) return false;
            // Strictly greater: with the last run at tick 7, a component added at 7 is left out
            // and one added at 8 matches.
            if constexpr (k == TermKind::added) return s->added_tick(slot) > last_run_;
            if constexpr (k == TermKind::changed) return s->changed_tick(slot) > last_run_;
            return true;
        }
    }

    template <std::size_t... I>
    bool matches_all(std::uint32_t index, std::index_sequence<I...>) const {
        // The fold stops at the first term that fails, in the order the terms were written.
        return (check<Ts>(stores_[I], index) && ...);
    }

    // Call only for an index that matches() has accepted; fetch_one() relies on it when it
    // dereferences a required read.
    Item fetch(std::uint32_t index) { return fetch_all(index, std::index_sequence_for<Ts...>{}); }

    template <std::size_t... I>
    Item fetch_all(std::uint32_t index, std::index_sequence<I...>) {
        return std::tuple_cat(fetch_one<Ts>(stores_[I], index)...);
    }

    template <class T>
    typename detail::Item<T>::type fetch_one(detail::StorageBase* base, std::uint32_t index) {
        using detail::TermKind;
        constexpr TermKind k = detail::Term<T>::kind;
        using C = typename detail::Term<T>::Component;
        if constexpr (k == TermKind::entity) {
            return {world_->entity_at(index)};
        } else if constexpr (k == TermKind::read || k == TermKind::optional_read) {
            auto* s = static_cast<detail::Storage<C>*>(base);
            // Null can occur only for an optional term, where the caller receives the null pointer
            // itself.
            const C* v = s ? s->get(index) : nullptr;
            if constexpr (k == TermKind::read) return {*v};
            else return {v};
        } else if constexpr (k == TermKind::write || k == TermKind::optional_write) {
            auto* s = static_cast<detail::Storage<C>*>(base);
            std::uint32_t slot = s ? s->slot(index) : detail::absent;
            if (slot == detail::absent) return {Mut<C>()};
            // Building the Mut marks nothing; the changed tick is set to this_run_ only once the
            // holder reaches for the value or marks it.
            return {Mut<C>(&s->at_slot(slot), s->changed_slot(slot), this_run_)};
        } else {
            return {};
        }
    }

    World* world_;
    std::uint64_t last_run_;
    std::uint64_t this_run_;
    std::array<detail::StorageBase*, N> stores_{};
    // Stays null when no term is required, and the walk then covers indices 0 up to index_bound().
    detail::StorageBase* driver_ = nullptr;
    // Set by begin(); null means that a position is itself the entity index.
    const std::vector<std::uint32_t>* order_ = nullptr;
    bool empty_ = false;
};

// Outside a system a query sees every component as added and changed.
template <class... Ts>
Query<Ts...> World::query() {
    // A last run of 0 lets every tick above 0 pass the filters, and writes are stamped with the
    // world's current tick.
    return Query<Ts...>(*this, 0, tick_);
}

}  // namespace engine
