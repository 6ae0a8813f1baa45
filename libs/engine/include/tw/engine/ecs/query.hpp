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

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <tuple>
#include <type_traits>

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

// Each term: lookup (its storage), size (for choosing the storage to walk),
// probe (does the entity match; data terms also give the dense position)
// and, for data terms, fetch (the item at that position).
template <class T>
struct QTerm {  // mutable component
  using Store = SparseSet<T>*;
  using Item = Mut<T>;
  static constexpr bool required = true;
  static Store lookup(World& w) { return w.storage<T>(); }
  static bool probe(Store s, Entity e, Tick, std::size_t& idx) {
    auto i = s ? s->dense_index(e) : std::nullopt;
    idx = i.value_or(NO_INDEX);
    return i.has_value();
  }
  static Item fetch(Store s, Entity, std::size_t idx, Tick last, Tick now) {
    return Mut<T>(&s->value_at(idx), &s->ticks_at(idx), last, now);
  }
};
template <class T>
struct QTerm<const T> {
  using Store = SparseSet<T>*;
  using Item = const T&;
  static constexpr bool required = true;
  static Store lookup(World& w) { return w.storage<T>(); }
  static bool probe(Store s, Entity e, Tick, std::size_t& idx) {
    auto i = s ? s->dense_index(e) : std::nullopt;
    idx = i.value_or(NO_INDEX);
    return i.has_value();
  }
  static Item fetch(Store s, Entity, std::size_t idx, Tick, Tick) { return s->value_at(idx); }
};
template <>
struct QTerm<Entity> {
  using Store = std::nullptr_t;
  using Item = Entity;
  static constexpr bool required = false;
  static Store lookup(World&) { return nullptr; }
  static bool probe(Store, Entity, Tick, std::size_t&) { return true; }
  static Item fetch(Store, Entity e, std::size_t, Tick, Tick) { return e; }
};
template <class T>
struct QTerm<Option<const T>> {
  using Store = SparseSet<T>*;
  using Item = const T*;
  static constexpr bool required = false;
  static Store lookup(World& w) { return w.storage<T>(); }
  static bool probe(Store s, Entity e, Tick, std::size_t& idx) {
    idx = s ? s->dense_index(e).value_or(NO_INDEX) : NO_INDEX;
    return true;
  }
  static Item fetch(Store s, Entity, std::size_t idx, Tick, Tick) {
    return idx == NO_INDEX ? nullptr : &s->value_at(idx);
  }
};
template <class T>
struct QTerm<Option<T>> {
  using Store = SparseSet<T>*;
  using Item = std::optional<Mut<T>>;
  static constexpr bool required = false;
  static Store lookup(World& w) { return w.storage<T>(); }
  static bool probe(Store s, Entity e, Tick, std::size_t& idx) {
    idx = s ? s->dense_index(e).value_or(NO_INDEX) : NO_INDEX;
    return true;
  }
  static Item fetch(Store s, Entity, std::size_t idx, Tick last, Tick now) {
    if (idx == NO_INDEX) return std::nullopt;
    return Mut<T>(&s->value_at(idx), &s->ticks_at(idx), last, now);
  }
};
template <class T>
struct QTerm<With<T>> {
  using Store = SparseSet<T>*;
  static constexpr bool required = true;
  static Store lookup(World& w) { return w.storage<T>(); }
  static bool probe(Store s, Entity e, Tick) { return s && s->contains(e); }
};
template <class T>
struct QTerm<Without<T>> {
  using Store = SparseSet<T>*;
  static constexpr bool required = false;
  static Store lookup(World& w) { return w.storage<T>(); }
  static bool probe(Store s, Entity e, Tick) { return !s || !s->contains(e); }
};
template <class T>
struct QTerm<Added<T>> {
  using Store = SparseSet<T>*;
  static constexpr bool required = true;
  static Store lookup(World& w) { return w.storage<T>(); }
  static bool probe(Store s, Entity e, Tick last) {
    if (!s) return false;
    auto* t = s->ticks(e);
    return t && tick_is_newer(t->added, last);
  }
};
template <class T>
struct QTerm<Changed<T>> {
  using Store = SparseSet<T>*;
  static constexpr bool required = true;
  static Store lookup(World& w) { return w.storage<T>(); }
  static bool probe(Store s, Entity e, Tick last) {
    if (!s) return false;
    auto* t = s->ticks(e);
    return t && tick_is_newer(t->changed, last);
  }
};

template <template <class> class Pred, bool Keep, class... Ts>
using select_t =
    decltype(std::tuple_cat(std::declval<std::conditional_t<Pred<Ts>::value == Keep, std::tuple<Ts>,
                                                            std::tuple<>>>()...));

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
  using Result = std::conditional_t<std::is_reference_v<Item>,
                                    std::reference_wrapper<std::remove_reference_t<Item>>, Item>;

  QueryBase(World& w, Tick last_run, Tick this_run)
      : world_(&w),
        last_(last_run),
        now_(this_run),
        data_(QTerm<D>::lookup(w)...),
        filters_(QTerm<F>::lookup(w)...) {
    choose_driver();
  }

  using Indices = std::array<std::size_t, sizeof...(D)>;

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
          driver_ = &store->entities();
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
    return ((I == driver_term_ ? (idx[I] = pos, true) : QTerm<D>::probe(std::get<I>(data_), e, last_, idx[I])) &&
            ...);
  }
  template <std::size_t... I>
  bool probe_filters([[maybe_unused]] Entity e, std::index_sequence<I...>) const {
    return (QTerm<F>::probe(std::get<I>(filters_), e, last_) && ...);
  }
  Item fetch(Entity e, const Indices& idx) const { return fetch_all(e, idx, std::index_sequence_for<D...>{}); }
  template <std::size_t... I>
  Item fetch_all(Entity e, const Indices& idx, std::index_sequence<I...>) const {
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
  const std::vector<Entity>* driver_ = nullptr;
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
