/*
 * Turns typed protocol values into bytes and back by picking a Codec specialization for each type
 * at compile time. Composite codecs call the codecs of their parts in a fixed order, so the
 * nesting of the types alone defines the layout and both directions must visit the parts alike.
 * Reads report a DecodeStatus, and the first failure stops the rest. Lists of elements with a
 * known largest size, given by WireMax, are written through an unchecked RawWriter into room
 * reserved beforehand. encode_value and decode_value are the entry points for whole values.
 */
#pragma once
// Encoding and decoding of every protocol value, composed from the primitive
// readers and writers by type: records by their field list, enumerations with
// data by variant index, plain enumerations by declaration index.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "tw/common/force_inline.hpp"
#include "tw/common/plane.hpp"
#include "tw/protocol/bytes.hpp"
#include "tw/protocol/decode_error.hpp"
#include "tw/protocol/entity_id.hpp"
#include "tw/protocol/enum_traits.hpp"
#include "tw/protocol/field_list.hpp"
#include "tw/protocol/framing.hpp"
#include "tw/protocol/reader.hpp"
#include "tw/protocol/secret_text.hpp"
#include "tw/protocol/writer.hpp"

namespace tw::protocol {

// Codec<T>::write(Writer&, const T&) and Codec<T>::read(Reader&, T&).
template <class T>
struct Codec;

// Writing names the method outright, while reading relies on the overload of Reader::read for the
// type. W may be Writer or RawWriter, so both need these method names.
#define TW_PROTOCOL_PRIMITIVE_CODEC(Type, method)                                      \
  template <>                                                                          \
  struct Codec<Type> {                                                                 \
    template <class W>                                                                 \
    TW_FORCE_INLINE static void write(W& w, Type v) {                                  \
      w.method(v);                                                                     \
    }                                                                                  \
    TW_FORCE_INLINE static DecodeStatus read(Reader& r, Type& v) { return r.read(v); } \
  };
TW_PROTOCOL_PRIMITIVE_CODEC(bool, boolean)
TW_PROTOCOL_PRIMITIVE_CODEC(std::uint8_t, u8)
TW_PROTOCOL_PRIMITIVE_CODEC(std::uint16_t, u16)
TW_PROTOCOL_PRIMITIVE_CODEC(std::int16_t, i16)
TW_PROTOCOL_PRIMITIVE_CODEC(std::uint32_t, u32)
TW_PROTOCOL_PRIMITIVE_CODEC(std::uint64_t, u64)
TW_PROTOCOL_PRIMITIVE_CODEC(float, f32)
TW_PROTOCOL_PRIMITIVE_CODEC(double, f64)
#undef TW_PROTOCOL_PRIMITIVE_CODEC

template <>
struct Codec<std::string> {
  template <class W>
  static void write(W& w, const std::string& v) {
    w.text(v);
  }
  static DecodeStatus read(Reader& r, std::string& v) { return r.read_text(v); }
};

template <>
struct Codec<SecretText> {
  // Same bytes as a plain std::string; the wrapper type leaves no trace on the wire.
  template <class W>
  static void write(W& w, const SecretText& v) {
    w.text(v.value);
  }
  static DecodeStatus read(Reader& r, SecretText& v) { return r.read_text(v.value); }
};

template <>
struct Codec<EntityId> {
  template <class W>
  TW_FORCE_INLINE static void write(W& w, EntityId v) {
    w.u64(v.value);
  }
  TW_FORCE_INLINE static DecodeStatus read(Reader& r, EntityId& v) { return r.read(v.value); }
};

template <>
struct Codec<tw::P2> {
  template <class W>
  TW_FORCE_INLINE static void write(W& w, tw::P2 v) {
    w.f32(v.x);
    w.f32(v.z);
  }
  TW_FORCE_INLINE static DecodeStatus read(Reader& r, tw::P2& v) {
    // x comes before z, as in write; if z fails, v.x has already been overwritten.
    if (auto st = r.read(v.x); !st) return st;
    return r.read(v.z);
  }
};

template <WireEnum E>
struct Codec<E> {
  template <class W>
  TW_FORCE_INLINE static void write(W& w, E v) {
    // The enumerator's value is the wire index, so enumerators must count up from 0 without gaps,
    // and reordering them changes the protocol.
    w.enum_index(static_cast<std::uint32_t>(v));
  }
  TW_FORCE_INLINE static DecodeStatus read(Reader& r, E& v) {
    std::uint32_t i = 0;
    // The number of enumerators is handed over as the limit, so an index outside the enumeration
    // fails before the cast below.
    if (auto st = r.read_enum_index(i, enum_count<E>); !st) return st;
    v = static_cast<E>(i);
    return {};
  }
};

template <class T>
struct Codec<std::optional<T>> {
  template <class W>
  static void write(W& w, const std::optional<T>& v) {
    // The tag is written even for an empty optional; it alone tells the reader whether a value
    // follows.
    w.option_tag(v.has_value());
    if (v) Codec<T>::write(w, *v);
  }
  static DecodeStatus read(Reader& r, std::optional<T>& v) {
    bool present = false;
    if (auto st = r.read_option_tag(present); !st) return st;
    if (!present) {
      v.reset();
      return {};
    }
    // Read in place; a value that fails half-way is not kept.
    v.emplace();
    if (auto st = Codec<T>::read(r, *v); !st) {
      v.reset();
      return st;
    }
    return {};
  }
};

// The largest wire size of a value of T, for lists written into room
// reserved once; UNBOUNDED_WIRE_SIZE for types holding text or lists.
inline constexpr std::size_t UNBOUNDED_WIRE_SIZE = static_cast<std::size_t>(-1);
// The fallback for types without their own entry, among them strings, vectors, pairs, tuples and
// variants. Calling a type unbounded only costs the fast path in the list codec, whereas a bound
// set too low would let RawWriter run past its room.
template <class T>
struct WireMax {
  static std::size_t get() { return UNBOUNDED_WIRE_SIZE; }
};
template <class T, std::size_t N>
struct FixedWireMax {
  static std::size_t get() { return N; }
};
template <>
struct WireMax<bool> : FixedWireMax<bool, 1> {};
template <>
struct WireMax<std::uint8_t> : FixedWireMax<std::uint8_t, 1> {};
template <>
struct WireMax<std::uint16_t> : FixedWireMax<std::uint16_t, 3> {};
template <>
struct WireMax<std::int16_t> : FixedWireMax<std::int16_t, 3> {};
template <>
struct WireMax<std::uint32_t> : FixedWireMax<std::uint32_t, 5> {};
template <>
struct WireMax<std::uint64_t> : FixedWireMax<std::uint64_t, 10> {};
template <>
struct WireMax<float> : FixedWireMax<float, 4> {};
template <>
struct WireMax<double> : FixedWireMax<double, 8> {};
template <>
struct WireMax<EntityId> : FixedWireMax<EntityId, 10> {};
template <>
struct WireMax<tw::P2> : FixedWireMax<tw::P2, 8> {};
template <WireEnum E>
struct WireMax<E> : FixedWireMax<E, 5> {};
template <class T>
struct WireMax<std::optional<T>> {
  static std::size_t get() {
    const std::size_t inner = WireMax<T>::get();
    // One byte for the tag plus the value, so an optional EntityId takes at most 1 + 10 = 11. The
    // unbounded mark is passed on as it is, because adding 1 would wrap it to 0.
    return inner == UNBOUNDED_WIRE_SIZE ? inner : 1 + inner;
  }
};
template <WireRecord R>
struct WireMax<R> {
  static std::size_t get() {
    // Worked out once per record type, on first use, and kept for later calls.
    static const std::size_t most = [] {
      // The probe's values do not matter; it only lets `fields` hand over each member so that its
      // type can be looked up.
      R probe{};
      std::size_t sum = 0;
      fields(probe, [&sum](std::string_view, const auto& f) {
        const std::size_t k = WireMax<std::remove_cvref_t<decltype(f)>>::get();
        // One unbounded field makes the whole record unbounded, and the mark must not enter the
        // sum, where it would wrap. A record of an EntityId and a bool gives 10 + 1 = 11.
        sum = (sum == UNBOUNDED_WIRE_SIZE || k == UNBOUNDED_WIRE_SIZE) ? UNBOUNDED_WIRE_SIZE : sum + k;
      });
      return sum;
    }();
    return most;
  }
};

template <class T>
struct Codec<std::vector<T>> {
  template <class W>
  static void write(W& w, const std::vector<T>& v) {
    w.count(v.size());
    // Only Writer can reserve room. Element codecs are also instantiated with RawWriter, and for
    // those this branch is dropped at compile time.
    if constexpr (std::is_same_v<W, Writer>) {
      const std::size_t most = WireMax<T>::get();
      // Dividing the limit avoids the overflow that multiplying size by `most` could cause, and it
      // keeps the reservation within one frame's length.
      if (most != UNBOUNDED_WIRE_SIZE && v.size() <= MAX_FRAME_LEN / most) {
        // Every element fits in room reserved once: write without checks.
        RawWriter raw(w.reserve_raw(v.size() * most));
        for (const T& e : v) Codec<T>::write(raw, e);
        // The reservation was for the worst case: 100 EntityIds reserve 1000 bytes but may use far
        // fewer. The end position tells the writer how much was really filled.
        w.commit_raw(raw.end());
        return;
      }
      // A record's memory size is a fair upper guess of its wire size; one
      // growth then serves the whole list.
      w.expect(std::min<std::size_t>(v.size() * sizeof(T), MAX_FRAME_LEN));
    }
    for (const T& e : v) Codec<T>::write(w, e);
  }
  static DecodeStatus read(Reader& r, std::vector<T>& v) {
    std::uint64_t n = 0;
    if (auto st = r.read_count(n); !st) return st;
    v.clear();
    // The count is untrusted: reserve only when it could fit in what is left
    // (every element takes at least one byte) and never beyond a bound.
    if (n <= r.remaining()) {
      // Counted in elements, so the memory reserved on the word of the count stays within
      // MAX_FRAME_LEN bytes, whatever the size of T.
      constexpr std::uint64_t bound = MAX_FRAME_LEN / sizeof(T);
      v.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(n, bound)));
    }
    for (std::uint64_t i = 0; i < n; ++i) {
      DecodeStatus st;
      bool in_place = false;
      // std::vector<bool> packs its bits and has no bool& to read into, so it takes the path
      // below.
      if constexpr (!std::is_same_v<T, bool>) {
        // Checked for every element: after push_back has grown the vector, the spare capacity it
        // leaves is used in place again.
        if (v.size() < v.capacity()) {
          // Reserved room: the element is read where it will stay.
          st = Codec<T>::read(r, v.emplace_back());
          in_place = true;
        }
      }
      if (!in_place) {
        // Growing: only an element read in full takes room.
        T e{};
        st = Codec<T>::read(r, e);
        if (st) v.push_back(std::move(e));
      }
      if (!st) {
        // Drops the elements read so far, including one left half-read in place, so a failed list
        // is empty, not cut short.
        v.clear();
        return st;
      }
    }
    return {};
  }
};

// Tuples and pairs: their members in order, nothing between.
template <class Tup>
struct TupleCodec {
  template <class W>
  static void write(W& w, const Tup& t) {
    // A fold over the comma runs strictly left to right, which fixes the order of the members on
    // the wire.
    std::apply([&w](const auto&... e) { (Codec<std::remove_cvref_t<decltype(e)>>::write(w, e), ...); }, t);
  }
  static DecodeStatus read(Reader& r, Tup& t) {
    DecodeStatus st;
    // The same left-to-right fold, but once st holds an error the later members are skipped and
    // that first error is kept.
    std::apply([&](auto&... e) { ((st = st ? Codec<std::remove_cvref_t<decltype(e)>>::read(r, e) : st), ...); }, t);
    return st;
  }
};
template <class A, class B>
struct Codec<std::pair<A, B>> : TupleCodec<std::pair<A, B>> {};
template <class... Ts>
struct Codec<std::tuple<Ts...>> : TupleCodec<std::tuple<Ts...>> {};

template <class... Ts>
struct Codec<std::variant<Ts...>> {
  using V = std::variant<Ts...>;

  template <class W>
  static void write(W& w, const V& v) {
    // The position in the variant goes first and the alternative's own bytes follow, so inserting
    // or moving an alternative changes the wire format.
    w.enum_index(static_cast<std::uint32_t>(v.index()));
    std::visit([&w](const auto& alt) { Codec<std::remove_cvref_t<decltype(alt)>>::write(w, alt); }, v);
  }

  static DecodeStatus read(Reader& r, V& v) {
    std::uint32_t i = 0;
    if (auto st = r.read_enum_index(i, static_cast<std::uint32_t>(sizeof...(Ts))); !st) return st;
    // read_enum_index was given the number of alternatives as its limit, so i is a valid position
    // in the table.
    return readers(std::index_sequence_for<Ts...>{})[i](r, v);
  }

 private:
  template <std::size_t I>
  static DecodeStatus read_alternative(Reader& r, V& v) {
    // Replaces whatever v held before the read starts. If the read fails, v keeps the partly
    // filled alternative, so callers must go by the status.
    auto& alt = v.template emplace<I>();
    return Codec<std::variant_alternative_t<I, V>>::read(r, alt);
  }
  template <std::size_t... I>
  static constexpr auto readers(std::index_sequence<I...>) {
    return std::array<DecodeStatus (*)(Reader&, V&), sizeof...(I)>{&read_alternative<I>...};
  }
};

template <WireRecord R>
struct Codec<R> {
  template <class W>
  static void write(W& w, const R& rec) {
    fields(rec, [&w](std::string_view, const auto& f) { Codec<std::remove_cvref_t<decltype(f)>>::write(w, f); });
  }
  static DecodeStatus read(Reader& r, R& rec) {
    DecodeStatus st;
    fields(rec, [&](std::string_view, auto& f) {
      // `fields` cannot be stopped midway, so after an error the remaining fields are still
      // visited but not read.
      if (st) st = Codec<std::remove_cvref_t<decltype(f)>>::read(r, f);
    });
    return st;
  }
};

// Whole values, for messages and for testing records on their own.
template <class T>
Bytes encode_value(const T& v) {
  Writer w(ENCODE_START_BYTES);
  Codec<T>::write(w, v);
  return w.take();
}

// T must be default-constructible. Bytes left over after the value are not an error, and a partly
// read value is never returned, only the error.
template <class T>
Decoded<T> decode_value(ByteView bytes) {
  Reader r(bytes);
  T v{};
  if (auto st = Codec<T>::read(r, v); !st) return tw::Unexpected<DecodeError>{st.error()};
  return v;
}

}  // namespace tw::protocol
