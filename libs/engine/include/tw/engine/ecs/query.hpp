#pragma once
// Query<Terms...>: the entities that match a list of data terms and filters.
//
// Data terms and what each yields:
//   Entity             the entity itself
//   const T            const T&              (T required)
//   T                  Mut<T>                (T required; writes mark it changed)
//   Option<const T>    const T*              (null when absent)
//   Option<T>          std::optional<Mut<T>>
// Filters (yield nothing): With<T>, Without<T>, Added<T>, Changed<T>
// (Added/Changed: since the last run of the system that owns the query).
//
// One data term yields its item directly; several yield a std::tuple, made
// for structured bindings: for (auto [e, pos, vel] : query) ...
// for_each(f) walks the same matches faster: query.for_each([](Entity e, Mut<Pos> p, const Vel& v) {...}).
// Reading through Mut<T> leaves T unchanged; p.write() or p.set(...) marks it.
//
// Items are references into the storages, valid until the next structural
// change of their type (see World). Parent and Children may only be read.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "tw/engine/ecs/access.hpp"
#include "tw/engine/ecs/hierarchy.hpp"
#include "tw/engine/ecs/mut.hpp"
#include "tw/engine/ecs/world.hpp"

namespace tw::engine {

template <class T>
struct With {};
template <class T>
struct Without {};
template <class T>
struct Added {};
template <class T>
struct Changed {};
// In a query: an optional component. As a system parameter,
// Option<Res<T>> and Option<ResMut<T>> are optional resources.
template <class T>
struct Option {};

namespace detail {

template <class T>
struct is_filter : std::false_type {};
template <class T>
struct is_filter<With<T>> : std::true_type {};
template <class T>
struct is_filter<Without<T>> : std::true_type {};
template <class T>
struct is_filter<Added<T>> : std::true_type {};
template <class T>
struct is_filter<Changed<T>> : std::true_type {};

constexpr std::size_t NO_INDEX = static_cast<std::size_t>(-1);

// Each term: lookup (its storage), required (whether an entity without the
// component fails the term, which makes the storage a candidate to walk),
// probe (does the entity match; data terms also give the dense position),
// access (what it reads and writes) and, for data terms, fetch (the item at
// that position). The probes of all component terms are these two.
template <class S>
[[gnu::always_inline]] inline bool probe_position(S s, Entity e, std::size_t& idx) {
  static_assert(std::remove_pointer_t<S>::NOT_FOUND == NO_INDEX);
  idx = s ? s->find(e) : NO_INDEX;
  return idx != NO_INDEX;
}
template <auto Field, class S>
bool probe_tick(S s, Entity e, Tick last) {
  const ComponentTicks* t = s ? s->ticks(e) : nullptr;
  return t && tick_is_newer(t->*Field, last);
}

template <class T, bool Write>
struct ComponentAccess {
  using Store = std::conditional_t<Write, SparseSet<T>*, const SparseSet<T>*>;
  static_assert(!Write || !is_hierarchy_component_v<T>,
                "Parent and Children are read-only to queries: take const Parent / const Children");
  static Store lookup(World& w) {
    if constexpr (Write) {
      return w.storage<T>();
    } else {
      return std::as_const(w).template storage<T>();
    }
  }
  static void access(ParamAccess& a, bool required) {
    a.components.push_back(TypeAccess{type_key<T>(), type_name<T>(), Write});
    if (required) a.required.push_back(type_key<T>());
  }
};

template <class T>
struct QTerm : ComponentAccess<T, true> {  // mutable component
  using Store = typename ComponentAccess<T, true>::Store;
  using Item = Mut<T>;
  static constexpr bool required = true;
  static bool probe(Store s, Entity e, Tick, std::size_t& idx) { return probe_position(s, e, idx); }
  static Item fetch(Store s, Entity, std::size_t idx, Tick last, Tick now) {
    return Mut<T>(&s->value_at(idx), &s->ticks_at(idx), last, now, s->layout_version());
  }
  static void access(ParamAccess& a) { ComponentAccess<T, true>::access(a, true); }
};
template <class T>
struct QTerm<const T> : ComponentAccess<T, false> {
  using Store = typename ComponentAccess<T, false>::Store;
  using Item = const T&;
  static constexpr bool required = true;
  static bool probe(Store s, Entity e, Tick, std::size_t& idx) { return probe_position(s, e, idx); }
  static Item fetch(Store s, Entity, std::size_t idx, Tick, Tick) { return s->value_at(idx); }
  static void access(ParamAccess& a) { ComponentAccess<T, false>::access(a, true); }
};
template <>
struct QTerm<Entity> {
  using Store = std::nullptr_t;
  using Item = Entity;
  static constexpr bool required = false;
  static Store lookup(World&) { return nullptr; }
  static bool probe(Store, Entity, Tick, std::size_t&) { return true; }
  static Item fetch(Store, Entity e, std::size_t, Tick, Tick) { return e; }
  static void access(ParamAccess&) {}
};
template <class T>
struct QTerm<Option<const T>> : ComponentAccess<T, false> {
  using Store = typename ComponentAccess<T, false>::Store;
  using Item = const T*;
  static constexpr bool required = false;
  static bool probe(Store s, Entity e, Tick, std::size_t& idx) {
    probe_position(s, e, idx);
    return true;
  }
  static Item fetch(Store s, Entity, std::size_t idx, Tick, Tick) {
    return idx == NO_INDEX ? nullptr : &s->value_at(idx);
  }
  static void access(ParamAccess& a) { ComponentAccess<T, false>::access(a, false); }
};
template <class T>
struct QTerm<Option<T>> : ComponentAccess<T, true> {
  using Store = typename ComponentAccess<T, true>::Store;
  using Item = std::optional<Mut<T>>;
  static constexpr bool required = false;
  static bool probe(Store s, Entity e, Tick, std::size_t& idx) {
    probe_position(s, e, idx);
    return true;
  }
  static Item fetch(Store s, Entity, std::size_t idx, Tick last, Tick now) {
    if (idx == NO_INDEX) return std::nullopt;
    return Mut<T>(&s->value_at(idx), &s->ticks_at(idx), last, now, s->layout_version());
  }
  static void access(ParamAccess& a) { ComponentAccess<T, true>::access(a, false); }
};

template <class T>
struct FilterTerm {
  using Store = const SparseSet<T>*;
  static Store lookup(World& w) { return std::as_const(w).template storage<T>(); }
};
template <class T>
struct QTerm<With<T>> : FilterTerm<T> {
  static constexpr bool required = true;
  static bool probe(const SparseSet<T>* s, Entity e, Tick) { return s && s->contains(e); }
  static void access(ParamAccess& a) { a.required.push_back(type_key<T>()); }
};
template <class T>
struct QTerm<Without<T>> : FilterTerm<T> {
  static constexpr bool required = false;
  static bool probe(const SparseSet<T>* s, Entity e, Tick) { return !s || !s->contains(e); }
  static void access(ParamAccess& a) { a.excluded.push_back(type_key<T>()); }
};
template <class T>
struct QTerm<Added<T>> : FilterTerm<T> {
  static constexpr bool required = true;
  static bool probe(const SparseSet<T>* s, Entity e, Tick last) {
    return probe_tick<&ComponentTicks::added>(s, e, last);
  }
  static void access(ParamAccess& a) { a.required.push_back(type_key<T>()); }
};
template <class T>
struct QTerm<Changed<T>> : FilterTerm<T> {
  static constexpr bool required = true;
  static bool probe(const SparseSet<T>* s, Entity e, Tick last) {
    return probe_tick<&ComponentTicks::changed>(s, e, last);
  }
  static void access(ParamAccess& a) { a.required.push_back(type_key<T>()); }
};

template <template <class> class Pred, bool Keep, class... Ts>
using select_t = decltype(std::tuple_cat(
    std::declval<std::conditional_t<Pred<Ts>::value == Keep, std::tuple<Ts>, std::tuple<>>>()...));

template <class... D>
struct ItemOf {
  using type = std::tuple<typename QTerm<D>::Item...>;
};
template <class D0>
struct ItemOf<D0> {
  using type = typename QTerm<D0>::Item;
};

template <class DataTuple, class FilterTuple>
class QueryBase;

template <class... D, class... F>
class QueryBase<std::tuple<D...>, std::tuple<F...>> {
 public:
  using Item = typename ItemOf<D...>::type;
  // What get() and single() hold: the item, or a reference_wrapper for a
  // single reference term.
  using Result =
      std::conditional_t<std::is_reference_v<Item>, std::reference_wrapper<std::remove_reference_t<Item>>, Item>;

  QueryBase(World& w, Tick last_run, Tick this_run)
      : world_(&w), last_(last_run), now_(this_run), data_(QTerm<D>::lookup(w)...), filters_(QTerm<F>::lookup(w)...) {
    choose_driver();
  }

  // What the query reads and writes, for the schedule's conflict check.
  static void access(ParamAccess& a) {
    (QTerm<D>::access(a), ...);
    (QTerm<F>::access(a), ...);
  }

  using Indices = std::array<std::size_t, sizeof...(D)>;

  // Items are valid until the next structural change of their component
  // type; the walk itself survives any change: it never goes past the live
  // end of the walked storage, and entities that arrive meanwhile are not
  // visited. Structural changes inside systems go through Commands.
  class iterator {
   public:
    using value_type = Item;
    using difference_type = std::ptrdiff_t;
    iterator(const QueryBase* q, std::size_t pos) : q_(q), pos_(pos), n_(q->positions()) { skip(); }
    Item operator*() const { return q_->fetch(e_, idx_); }
    iterator& operator++() {
      ++pos_;
      skip();
      return *this;
    }
    // Past its own last position an iterator equals end(), even when
    // entities spawned meanwhile have moved end() on: they are not visited.
    bool operator==(const iterator& o) const { return pos_ == o.pos_ || (pos_ >= n_ && o.pos_ >= o.n_); }
    bool operator!=(const iterator& o) const { return !(*this == o); }

   private:
    void skip() {
      // Entities removed meanwhile shrink the walked storage: stop at its live end.
      n_ = std::min(n_, q_->positions());
      while (pos_ < n_ && !q_->matches_at(pos_, e_, idx_)) ++pos_;
      if (pos_ > n_) pos_ = n_;
    }
    const QueryBase* q_;
    std::size_t pos_;
    std::size_t n_;
    Entity e_;
    Indices idx_{};
  };

  iterator begin() const { return iterator(this, 0); }
  iterator end() const { return iterator(this, positions()); }

  // Calls f for every match, with the items as separate arguments
  // (f(e, pos, vel)) or, when f takes one argument, with the item as
  // the iterator gives it. Faster than the iterator: the walked storage is
  // chosen once and its own position needs no lookup. The same rules hold
  // for changes made meanwhile.
  template <class Fn>
  void for_each(Fn&& f) const {
    if (empty_) return;
    if (driver_term_ != NO_INDEX) {
      walk_data_terms(f, std::index_sequence_for<D...>{});
      return;
    }
    const std::size_t n = positions();
    Entity e;
    Indices idx{};
    for (std::size_t pos = 0; pos < n && pos < positions(); ++pos) {
      if (matches_at(pos, e, idx)) call(f, e, idx, std::index_sequence_for<D...>{});
    }
  }

  bool contains(Entity e) const {
    Indices idx{};
    return world_->is_alive(e) && matches(e, idx);
  }
  std::optional<Result> get(Entity e) const {
    Indices idx{};
    if (!world_->is_alive(e) || !matches(e, idx)) return std::nullopt;
    return Result(fetch(e, idx));
  }
  // The only match; nothing when there are none or several.
  std::optional<Result> single() const {
    auto it = begin();
    if (it == end()) return std::nullopt;
    auto next = it;
    ++next;
    if (next != end()) return std::nullopt;
    return Result(*it);
  }
  std::size_t count() const {
    std::size_t n = 0;
    for (auto it = begin(); it != end(); ++it) ++n;
    return n;
  }
  bool is_empty() const { return begin() == end(); }

 private:
  void choose_driver() {
    empty_ = false;
    std::size_t best = std::numeric_limits<std::size_t>::max();
    driver_ = nullptr;
    driver_term_ = NO_INDEX;
    std::size_t term = 0;
    auto consider = [&](auto tag, auto store, bool is_data) {
      using Term = typename decltype(tag)::type;
      if constexpr (QTerm<Term>::required) {
        if (!store) {
          empty_ = true;
        } else if (store->size() < best) {
          best = store->size();
          driver_ = &store->entity_array();
          driver_term_ = is_data ? term : NO_INDEX;
        }
      }
      ++term;
    };
    std::apply([&](auto... s) { (consider(std::type_identity<D>{}, s, true), ...); }, data_);
    std::apply([&](auto... s) { (consider(std::type_identity<F>{}, s, false), ...); }, filters_);
  }

  std::size_t positions() const {
    if (empty_) return 0;
    return driver_ ? driver_->size() : world_->entity_slots();
  }
  bool matches_at(std::size_t pos, Entity& e, Indices& idx) const {
    if (driver_) {
      e = (*driver_)[pos];
      if (driver_term_ != NO_INDEX) {
        // The walked storage's own position needs no lookup.
        return probe_data_driven(e, pos, idx, std::index_sequence_for<D...>{}) &&
               probe_filters(e, std::index_sequence_for<F...>{});
      }
    } else {
      auto live = world_->entity_at(pos);
      if (!live) return false;
      e = *live;
    }
    return matches(e, idx);
  }
  bool matches(Entity e, Indices& idx) const {
    if (empty_) return false;
    return probe_data(e, idx, std::index_sequence_for<D...>{}) && probe_filters(e, std::index_sequence_for<F...>{});
  }
  template <std::size_t... I>
  bool probe_data([[maybe_unused]] Entity e, [[maybe_unused]] Indices& idx, std::index_sequence<I...>) const {
    return (QTerm<D>::probe(std::get<I>(data_), e, last_, idx[I]) && ...);
  }
  template <std::size_t... I>
  bool probe_data_driven([[maybe_unused]] Entity e, [[maybe_unused]] std::size_t pos, [[maybe_unused]] Indices& idx,
                         std::index_sequence<I...>) const {
    return ((I == driver_term_ ? (idx[I] = pos, true) : QTerm<D>::probe(std::get<I>(data_), e, last_, idx[I])) && ...);
  }
  // The same with the walked term fixed at compile time, for for_each.
  template <std::size_t K, std::size_t... I>
  [[gnu::always_inline]] bool probe_data_except([[maybe_unused]] Entity e, [[maybe_unused]] Indices& idx, std::index_sequence<I...>) const {
    return ((I == K || QTerm<D>::probe(std::get<I>(data_), e, last_, idx[I])) && ...);
  }
  template <std::size_t... I>
  [[gnu::always_inline]] bool probe_filters([[maybe_unused]] Entity e, std::index_sequence<I...>) const {
    return (QTerm<F>::probe(std::get<I>(filters_), e, last_) && ...);
  }
  template <class Fn, std::size_t... I>
  void walk_data_terms(Fn& f, std::index_sequence<I...>) const {
    (void)((I == driver_term_ && (walk_driven_by<I>(f), true)) || ...);
  }
  template <std::size_t K, class Fn>
  void walk_driven_by(Fn& f) const {
    using Term = QTerm<std::tuple_element_t<K, std::tuple<D...>>>;
    if constexpr (Term::required) {
      const auto* store = std::get<K>(data_);
      const PodArray<Entity>& walked = store->entity_array();
      const std::size_t n = store->size();
      Indices idx{};
      for (std::size_t i = 0; i < n && i < walked.size(); ++i) {
        const Entity e = walked[i];
        idx[K] = i;
        if (probe_data_except<K>(e, idx, std::index_sequence_for<D...>{}) &&
            probe_filters(e, std::index_sequence_for<F...>{})) {
          call(f, e, idx, std::index_sequence_for<D...>{});
        }
      }
    }
  }
  template <class Fn, std::size_t... I>
  [[gnu::always_inline]] void call(Fn& f, [[maybe_unused]] Entity e, [[maybe_unused]] const Indices& idx, std::index_sequence<I...>) const {
    if constexpr (std::is_invocable_v<Fn&, typename QTerm<D>::Item...>) {
      f(QTerm<D>::fetch(std::get<I>(data_), e, idx[I], last_, now_)...);
    } else {
      f(fetch(e, idx));
    }
  }
  [[gnu::always_inline]] Item fetch(Entity e, const Indices& idx) const { return fetch_all(e, idx, std::index_sequence_for<D...>{}); }
  template <std::size_t... I>
  [[gnu::always_inline]] Item fetch_all(Entity e, const Indices& idx, std::index_sequence<I...>) const {
    if constexpr (sizeof...(D) == 1) {
      return (QTerm<D>::fetch(std::get<I>(data_), e, idx[I], last_, now_), ...);
    } else {
      return Item(QTerm<D>::fetch(std::get<I>(data_), e, idx[I], last_, now_)...);
    }
  }

  World* world_;
  Tick last_;
  Tick now_;
  std::tuple<typename QTerm<D>::Store...> data_;
  std::tuple<typename QTerm<F>::Store...> filters_;
  const PodArray<Entity>* driver_ = nullptr;
  std::size_t driver_term_ = NO_INDEX;  // the data term whose storage is walked
  bool empty_ = false;
};

}  // namespace detail

template <class... Ts>
class Query : public detail::QueryBase<detail::select_t<detail::is_filter, false, Ts...>,
                                       detail::select_t<detail::is_filter, true, Ts...>> {
  using Base = detail::QueryBase<detail::select_t<detail::is_filter, false, Ts...>,
                                 detail::select_t<detail::is_filter, true, Ts...>>;

 public:
  using Base::Base;
};

}  // namespace tw::engine
