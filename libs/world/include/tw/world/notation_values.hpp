#pragma once
// The typed layer of the notation reader: `read_value` for every value
// shape, and table-driven records. A record type is made readable by a
// specialisation of ValueReader whose `read` calls `read_record` with the
// record's name and its field table in declaration order, for example
//
//   template <> struct ValueReader<Fire> {
//     static bool read(Reader& r, Fire& v) {
//       static constexpr std::array<Field<Fire>, 2> fields = {
//           field<&Fire::flame>("flame"), field<&Fire::embers_bed>("embers_bed")};
//       return read_record(r, "Fire", fields, v);
//     }
//   };
//
// and a whole document is read with `read_document<T>(content)`.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tw/common/result.hpp"
#include "tw/world/notation.hpp"

namespace tw::world {

template <class T>
struct ValueReader;  // specialised for every readable type

template <class T>
bool read_value(Reader& r, T& out) {
  return ValueReader<T>::read(r, out);
}

// ---- scalars ---------------------------------------------------------------

template <>
struct ValueReader<std::uint8_t> {
  static bool read(Reader& r, std::uint8_t& v) { return r.read_u8(v); }
};
template <>
struct ValueReader<std::uint16_t> {
  static bool read(Reader& r, std::uint16_t& v) { return r.read_u16(v); }
};
template <>
struct ValueReader<std::uint32_t> {
  static bool read(Reader& r, std::uint32_t& v) { return r.read_u32(v); }
};
template <>
struct ValueReader<std::uint64_t> {
  static bool read(Reader& r, std::uint64_t& v) { return r.read_u64(v); }
};
template <>
struct ValueReader<std::int8_t> {
  static bool read(Reader& r, std::int8_t& v) { return r.read_i8(v); }
};
template <>
struct ValueReader<std::int16_t> {
  static bool read(Reader& r, std::int16_t& v) { return r.read_i16(v); }
};
template <>
struct ValueReader<std::int32_t> {
  static bool read(Reader& r, std::int32_t& v) { return r.read_i32(v); }
};
template <>
struct ValueReader<std::int64_t> {
  static bool read(Reader& r, std::int64_t& v) { return r.read_i64(v); }
};
template <>
struct ValueReader<float> {
  static bool read(Reader& r, float& v) { return r.read_f32(v); }
};
template <>
struct ValueReader<bool> {
  static bool read(Reader& r, bool& v) { return r.read_bool(v); }
};
template <>
struct ValueReader<std::string> {
  static bool read(Reader& r, std::string& v) { return r.read_text(v); }
};

// ---- lists, options, tuples ------------------------------------------------

template <class T>
struct ValueReader<std::vector<T>> {
  static bool read(Reader& r, std::vector<T>& v) {
    v.clear();
    return r.read_list([&] {
      v.emplace_back();
      return read_value(r, v.back());
    });
  }
};

template <class T>
struct ValueReader<std::optional<T>> {
  static bool read(Reader& r, std::optional<T>& v) {
    v.reset();
    return r.read_option([&] {
      v.emplace();
      return read_value(r, *v);
    });
  }
};

template <class A, class B>
struct ValueReader<std::pair<A, B>> {
  static bool read(Reader& r, std::pair<A, B>& v) {
    return r.read_tuple(2, "a tuple of size 2",
                        [&](std::size_t i) { return i == 0 ? read_value(r, v.first) : read_value(r, v.second); });
  }
};

template <class T, std::size_t N>
struct ValueReader<std::array<T, N>> {
  static bool read(Reader& r, std::array<T, N>& v) {
    static const std::string description = "an array of length " + std::to_string(N);
    return r.read_tuple(N, description, [&](std::size_t i) { return read_value(r, v[i]); });
  }
};

// ---- records -------------------------------------------------------------

// One field of a record: its name, whether it must be written, and how its
// value is read into the record.
template <class R>
struct Field {
  std::string_view name;
  Presence presence = Presence::Required;
  bool (*read)(Reader&, R&) = nullptr;
};

namespace detail {
template <class M>
struct MemberOf;
template <class R, class T>
struct MemberOf<T R::*> {
  using Record = R;
  using Value = T;
};
template <auto M>
bool read_member(Reader& r, typename MemberOf<decltype(M)>::Record& rec) {
  return read_value(r, rec.*M);
}
}  // namespace detail

// A field read by the generic reader of its member's type.
template <auto M>
constexpr Field<typename detail::MemberOf<decltype(M)>::Record> field(std::string_view name,
                                                                      Presence presence = Presence::Required) {
  return {name, presence, &detail::read_member<M>};
}

// Reads a record with the given name and field table (declaration order).
// Fields not written keep the value `out` holds when the call starts, so
// `out` must come in holding the defaults.
template <class R>
bool read_record(Reader& r, std::string_view name, std::span<const Field<R>> fields, R& out) {
  return r.read_record(
      name, fields.size(),
      [&](std::size_t i) {
        return FieldRule{fields[i].name, fields[i].presence};
      },
      [&](std::size_t i) { return fields[i].read(r, out); });
}

template <class R, std::size_t N>
bool read_record(Reader& r, std::string_view name, const std::array<Field<R>, N>& fields, R& out) {
  return read_record(r, name, std::span<const Field<R>>(fields), out);
}

// ---- documents -----------------------------------------------------------

// Reads a whole content as one value of T: attributes, the value, then only
// whitespace and comments.
template <class T>
Result<T, NotationError> read_document(std::string_view content) {
  Reader r(content);
  T value{};
  if (!r.begin_document() || !read_value(r, value) || !r.end_document()) {
    return unexpected(r.error());
  }
  return value;
}

}  // namespace tw::world
