#pragma once
// tw::log: a small structured logging facade. An event has a level, a target
// (the module path of the code that raised it), a message and fields in the
// order they were recorded. Events at or above the facade's level go to every
// installed layer, on the thread that raised them. The default level is INFO
// and the one layer installed at start writes to standard error.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace tw::log {

enum class Level : std::uint8_t { Trace, Debug, Info, Warn, Error };

// "TRACE", "DEBUG", "INFO", "WARN", "ERROR".
std::string_view level_name(Level level);

// A value already rendered in its debug form (errors, records, enumerations).
struct DebugText {
  std::string text;
};

using Value = std::variant<std::string, std::int64_t, std::uint64_t, double, bool, DebugText>;

struct Field {
  std::string name;
  Value value;

  template <class T>
  Field(std::string_view field_name, T&& v) : name(field_name), value(to_value(std::forward<T>(v))) {}

 private:
  template <class T>
  static Value to_value(T&& v) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, bool>) {
      return Value(v);
    } else if constexpr (std::is_same_v<D, DebugText>) {
      return Value(std::forward<T>(v));
    } else if constexpr (std::is_floating_point_v<D>) {
      return Value(static_cast<double>(v));
    } else if constexpr (std::is_integral_v<D> && std::is_signed_v<D>) {
      return Value(static_cast<std::int64_t>(v));
    } else if constexpr (std::is_integral_v<D>) {
      return Value(static_cast<std::uint64_t>(v));
    } else {
      return Value(std::string(std::string_view(v)));
    }
  }
};

struct Event {
  Level level;
  std::string_view target;
  std::string message;
  std::vector<Field> fields;
};

// A text value unchanged; any other value in its debug form
// (integers in decimal, floats with at least one decimal, true/false).
std::string value_text(const Value& value);

// "LEVEL target: message name=value name=value".
std::string format_event(const Event& event);

using Layer = std::function<void(const Event&)>;
using LayerId = std::uint64_t;

void set_level(Level level);
Level level();
bool enabled(Level level);

LayerId add_layer(Layer layer);
void remove_layer(LayerId id);
void clear_layers();

// A layer that writes format_event lines to standard error.
Layer stderr_layer();

void emit(Level level, std::string_view target, std::string message, std::vector<Field> fields = {});

inline void trace(std::string_view target, std::string message, std::vector<Field> fields = {}) {
  emit(Level::Trace, target, std::move(message), std::move(fields));
}
inline void debug(std::string_view target, std::string message, std::vector<Field> fields = {}) {
  emit(Level::Debug, target, std::move(message), std::move(fields));
}
inline void info(std::string_view target, std::string message, std::vector<Field> fields = {}) {
  emit(Level::Info, target, std::move(message), std::move(fields));
}
inline void warn(std::string_view target, std::string message, std::vector<Field> fields = {}) {
  emit(Level::Warn, target, std::move(message), std::move(fields));
}
inline void error(std::string_view target, std::string message, std::vector<Field> fields = {}) {
  emit(Level::Error, target, std::move(message), std::move(fields));
}

}  // namespace tw::log
