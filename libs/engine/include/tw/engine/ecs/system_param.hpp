/*
 * Turns each parameter type of a system function into a value taken from the world.
 * FunctionSystem, in system.hpp, keeps one ParamTraits State per parameter, passes it to init,
 * then passes it to fetch on each call and hands the results to the function. The access functions
 * run apart from that and describe which types a parameter reads or writes, so that aliasing can
 * be found without running the system. The resource, event and Local wrappers own nothing: they
 * point into the world or into the system's own state, and are meant to last for one run.
 */
#pragma once
// The parameters a system function may take, and how each is fetched from
// the world for one run:
//   Res<T>, ResMut<T>                  a resource (missing: MissingError)
//   Option<Res<T>>, Option<ResMut<T>>  a resource that may be absent
//   Query<...>                         see query.hpp
//   Commands                           deferred changes, applied after the system
//   EventReader<T>, EventWriter<T>     events (reader cursor kept per system)
//   RemovedComponents<T>               entities that lost T (cursor per system)
//   Local<T>                           state kept by this system between runs
//   World&                             the whole world (an exclusive system,
//                                      which takes nothing else)
//
// ResMut<T> reads without marking the resource changed; r.write(), r.set(v)
// and r.set_if_changed(v) write it (see Mut). A system's parameters may not
// alias: two queries that reach one component type, one of them mutably
// (unless With/Without keep them apart), or ResMut<T> beside Res<T> or
// ResMut<T>, are refused when the schedule is built.

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "tw/engine/ecs/access.hpp"
#include "tw/engine/ecs/commands.hpp"
#include "tw/engine/ecs/events.hpp"
#include "tw/engine/ecs/mut.hpp"
#include "tw/engine/ecs/query.hpp"
#include "tw/engine/ecs/world.hpp"

namespace tw::engine {

// Passed to init and fetch of each parameter, so they agree on the ticks and share one command
// queue. last_run starts at 0 and the world's tick at 1, so on a first run a resource inserted at
// tick 1 already counts as added.
struct SystemMeta {
  std::string name;
  Tick last_run = 0;
  Tick this_run = 0;
  CommandQueue commands;
};

template <class T>
class Res {
 public:
  Res(const T* value, const ComponentTicks* ticks, Tick last_run) : value_(value), ticks_(ticks), last_run_(last_run) {}
  const T& operator*() const { return *value_; }
  const T* operator->() const { return value_; }
  const T& get() const { return *value_; }
  // The comparison is strict: with last_run 7, a stamp of 7 is old and a stamp of 8 is new.
  bool is_added() const { return tick_is_newer(ticks_->added, last_run_); }
  bool is_changed() const { return tick_is_newer(ticks_->changed, last_run_); }

 private:
  const T* value_;
  const ComponentTicks* ticks_;
  Tick last_run_;
};

template <class T>
class ResMut : public Mut<T> {
 public:
  using Mut<T>::Mut;
};

// Test it before dereferencing: *inner on an empty optional is undefined behaviour, while get()
// gives nullptr instead. The arrow returns a Res<T>&, whose own arrow is then applied, so opt->x
// reaches a member of T.
template <class T>
struct Option<Res<T>> {
  std::optional<Res<T>> inner;
  bool has_value() const { return inner.has_value(); }
  explicit operator bool() const { return inner.has_value(); }
  const Res<T>& operator->() const { return *inner; }
  const Res<T>& operator*() const { return *inner; }
  const T* get() const { return inner ? &inner->get() : nullptr; }
};

// The dereferences are non-const, so a const Option<ResMut<T>> can be tested but not written
// through.
template <class T>
struct Option<ResMut<T>> {
  std::optional<ResMut<T>> inner;
  bool has_value() const { return inner.has_value(); }
  explicit operator bool() const { return inner.has_value(); }
  ResMut<T>& operator->() { return *inner; }
  ResMut<T>& operator*() { return *inner; }
};

template <class T>
class Local {
 public:
  explicit Local(T* value) : value_(value) {}
  T& operator*() const { return *value_; }
  T* operator->() const { return value_; }
  T& get() const { return *value_; }

 private:
  T* value_;
};

template <class T>
class EventReader {
 public:
  EventReader(const Events<T>* events, std::uint64_t* cursor) : events_(events), cursor_(cursor) {}
  // Events this reader has not seen yet; afterwards they count as read.
  typename Events<T>::Range read() { return events_->read(*cursor_); }
  std::size_t len() const { return events_->unread(*cursor_); }
  bool is_empty() const { return len() == 0; }
  // Moves the cursor to the id the next event will get, which skips the pending ones without
  // walking them.
  void clear() { *cursor_ = events_->next_id(); }

 private:
  const Events<T>* events_;
  std::uint64_t* cursor_;
};

template <class T>
class EventWriter {
 public:
  explicit EventWriter(Events<T>* events) : events_(events) {}
  // Goes straight into the event store, not through the command queue, so it does not wait for the
  // system to end.
  void send(T event) { events_->send(std::move(event)); }

 private:
  Events<T>* events_;
};

// T only selects the log in ParamTraits; what is read are entities, without the removed values.
template <class T>
class RemovedComponents {
 public:
  RemovedComponents(const Events<Entity>* log, std::uint64_t* cursor) : log_(log), cursor_(cursor) {}
  Events<Entity>::Range read() { return log_->read(*cursor_); }
  std::size_t len() const { return log_->unread(*cursor_); }
  bool is_empty() const { return len() == 0; }

 private:
  const Events<Entity>* log_;
  std::uint64_t* cursor_;
};

namespace detail {
// Depends on the template argument, so the static_assert below fires only when the primary
// ParamTraits is instantiated, not when it is parsed.
template <class>
inline constexpr bool dependent_false = false;
[[noreturn]] void missing_resource(const SystemMeta& meta, std::string_view type);
}  // namespace detail

// Specialisations match the parameter type exactly: Res<T> by value is accepted, but const Res<T>&
// lands here and fails to compile. The fetches of one call are function arguments, whose
// evaluation order is unspecified, so a fetch must not rely on another having run.
template <class P>
struct ParamTraits {
  static_assert(detail::dependent_false<P>, "unsupported system parameter type (see tw/engine/ecs/system_param.hpp)");
};

// Fills the tuple slot of a parameter that keeps nothing, so that state and parameter indices stay
// equal.
struct NoState {};

template <class T>
struct ParamTraits<Res<T>> {
  using State = NoState;
  static void init(State&, World&, SystemMeta&) {}
  // Presence is checked at each fetch, not in init, so the resource may be inserted any time
  // before the system runs.
  static Res<T> fetch(State&, World& w, SystemMeta& m) {
    const T* v = w.get_resource<T>();
    if (!v) detail::missing_resource(m, type_name<T>());
    return Res<T>(v, w.resource_ticks<T>(), m.last_run);
  }
  static void access(ParamAccess& a) { a.resources.push_back(TypeAccess{type_key<T>(), type_name<T>(), false}); }
};
template <class T>
struct ParamTraits<ResMut<T>> {
  using State = NoState;
  static void init(State&, World&, SystemMeta&) {}
  static ResMut<T> fetch(State&, World& w, SystemMeta& m) {
    // The unmarked getter leaves the changed tick alone; the ticks are handed to Mut along with
    // the value.
    T* v = w.get_resource_unmarked<T>();
    if (!v) detail::missing_resource(m, type_name<T>());
    return ResMut<T>(v, w.resource_ticks<T>(), m.last_run, m.this_run);
  }
  static void access(ParamAccess& a) { a.resources.push_back(TypeAccess{type_key<T>(), type_name<T>(), true}); }
};
template <class T>
struct ParamTraits<Option<Res<T>>> {
  using State = NoState;
  static void init(State&, World&, SystemMeta&) {}
  static Option<Res<T>> fetch(State&, World& w, SystemMeta& m) {
    Option<Res<T>> out;
    if (const T* v = w.get_resource<T>()) out.inner.emplace(v, w.resource_ticks<T>(), m.last_run);
    return out;
  }
  // Declared even if the resource is absent, since aliasing is judged by type: Option<Res<T>>
  // beside ResMut<T> is still a conflict.
  static void access(ParamAccess& a) { ParamTraits<Res<T>>::access(a); }
};
template <class T>
struct ParamTraits<Option<ResMut<T>>> {
  using State = NoState;
  static void init(State&, World&, SystemMeta&) {}
  static Option<ResMut<T>> fetch(State&, World& w, SystemMeta& m) {
    Option<ResMut<T>> out;
    if (T* v = w.get_resource_unmarked<T>()) {
      out.inner.emplace(v, w.resource_ticks<T>(), m.last_run, m.this_run);
    }
    return out;
  }
  static void access(ParamAccess& a) { ParamTraits<ResMut<T>>::access(a); }
};
// The tuple value-initialises its elements, so T needs a default constructor and a Local<int>
// starts at 0. Two Local<int> parameters get separate values.
template <class T>
struct ParamTraits<Local<T>> {
  using State = T;
  static void init(State&, World&, SystemMeta&) {}
  static Local<T> fetch(State& s, World&, SystemMeta&) { return Local<T>(&s); }
  static void access(ParamAccess&) {}
};
template <class T>
struct ParamTraits<EventReader<T>> {
  using State = std::uint64_t;
  // Registers the type up front so its buffers age with update_events() even before the first
  // fetch. Calling add_event again in fetch is harmless and makes the store anew if it was
  // removed.
  static void init(State&, World& w, SystemMeta&) { w.add_event<T>(); }
  static EventReader<T> fetch(State& s, World& w, SystemMeta&) { return EventReader<T>(&w.add_event<T>(), &s); }
  static void access(ParamAccess&) {}
};
template <class T>
struct ParamTraits<EventWriter<T>> {
  using State = NoState;
  static void init(State&, World& w, SystemMeta&) { w.add_event<T>(); }
  static EventWriter<T> fetch(State&, World& w, SystemMeta&) { return EventWriter<T>(&w.add_event<T>()); }
  static void access(ParamAccess&) {}
};
template <class T>
struct ParamTraits<RemovedComponents<T>> {
  using State = std::uint64_t;
  static void init(State&, World&, SystemMeta&) {}
  // The cursor starts at 0 and belongs to this parameter, so one system's reading does not consume
  // entries for another. SparseSet's own take and remove log nothing; World::remove does the
  // logging.
  static RemovedComponents<T> fetch(State& s, World& w, SystemMeta&) {
    return RemovedComponents<T>(&w.removed_log(type_key<T>()), &s);
  }
  static void access(ParamAccess&) {}
};
template <class... Ts>
struct ParamTraits<Query<Ts...>> {
  using State = NoState;
  static void init(State&, World&, SystemMeta&) {}
  static Query<Ts...> fetch(State&, World& w, SystemMeta& m) { return Query<Ts...>(w, m.last_run, m.this_run); }
  static void access(ParamAccess& a) { Query<Ts...>::access(a); }
};
template <>
struct ParamTraits<Commands> {
  using State = NoState;
  static void init(State&, World&, SystemMeta&) {}
  // The queue lives in SystemMeta and outlasts this handle, which lets it be applied after the
  // function returns. Two Commands parameters of one system append to the same queue.
  static Commands fetch(State&, World& w, SystemMeta& m) { return Commands(&w, &m.commands); }
  static void access(ParamAccess&) {}
};
template <>
struct ParamTraits<World&> {
  using State = NoState;
  static void init(State&, World&, SystemMeta&) {}
  static World& fetch(State&, World& w, SystemMeta&) { return w; }
  // Declares nothing, so the access check cannot see a clash here; exclusive_system_alone_v in
  // system.hpp rejects other parameters at compile time.
  static void access(ParamAccess&) {}
};

}  // namespace tw::engine
