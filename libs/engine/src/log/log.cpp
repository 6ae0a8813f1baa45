/*
 * Sends log events to a changeable set of layers, starting with one that writes to stderr. All
 * state lives in one registry: an atomic level that is checked without locking, and an immutable
 * layer list that edits replace as a whole. emit() filters by level, takes a snapshot of the list
 * and calls each layer in the order added.
 */
#include "tw/engine/log/log.hpp"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>

#include <fmt/format.h>

namespace tw::log {
namespace {

struct Registry {
  std::mutex mutex;
  // A published list is never modified, so a reader holding the pointer can iterate without the
  // mutex. The stderr layer holds id 1, hence next_id starts at 2.
  std::shared_ptr<const std::vector<std::pair<LayerId, Layer>>> layers =
      std::make_shared<const std::vector<std::pair<LayerId, Layer>>>(
          std::vector<std::pair<LayerId, Layer>>{{1, stderr_layer()}});
  LayerId next_id = 2;
  std::atomic<std::uint8_t> level{static_cast<std::uint8_t>(Level::Info)};
};

Registry& registry() {
  // Built on first use, so logging also works during static initialisation of other files.
  static Registry r;
  return r;
}

// Copies the list, edits the copy and swaps it in, all under the mutex. The callback must not add
// or remove layers itself, as the mutex is not recursive.
template <class F>
void edit_layers(F&& f) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  auto copy = std::make_shared<std::vector<std::pair<LayerId, Layer>>>(*r.layers);
  f(*copy);
  r.layers = std::move(copy);
}

}  // namespace

std::string_view level_name(Level level) {
  switch (level) {
    case Level::Trace: return "TRACE";
    case Level::Debug: return "DEBUG";
    case Level::Info: return "INFO";
    case Level::Warn: return "WARN";
    case Level::Error: return "ERROR";
  }
  return "INFO";
}

std::string value_text(const Value& value) {
  struct Visit {
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(std::int64_t v) const { return std::to_string(v); }
    std::string operator()(std::uint64_t v) const { return std::to_string(v); }
    std::string operator()(bool v) const { return v ? "true" : "false"; }
    std::string operator()(const DebugText& d) const { return d.text; }
    std::string operator()(double v) const {
      std::string s = fmt::format("{}", v);
      // Keeps whole doubles distinct from integers: 3.0 formats as "3" and becomes "3.0". The 'n'
      // leaves "inf" and "nan" untouched.
      if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
      return s;
    }
  };
  return std::visit(Visit{}, value);
}

std::string format_event(const Event& event) {
  std::string out = fmt::format("{} {}: {}", level_name(event.level), event.target, event.message);
  for (const auto& f : event.fields) {
    out += ' ';
    out += f.name;
    out += '=';
    out += value_text(f.value);
  }
  return out;
}

void set_level(Level level) { registry().level.store(static_cast<std::uint8_t>(level)); }
Level level() { return static_cast<Level>(registry().level.load()); }
// Relies on Level values rising with severity.
bool enabled(Level l) { return static_cast<std::uint8_t>(l) >= registry().level.load(); }

LayerId add_layer(Layer layer) {
  LayerId id = 0;
  edit_layers([&](auto& v) {
    id = registry().next_id++;
    v.emplace_back(id, std::move(layer));
  });
  return id;
}

void remove_layer(LayerId id) {
  edit_layers([&](auto& v) { std::erase_if(v, [&](const auto& p) { return p.first == id; }); });
}

void clear_layers() {
  edit_layers([](auto& v) { v.clear(); });
}

Layer stderr_layer() {
  return [](const Event& e) {
    std::string line = format_event(e);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
  };
}

void emit(Level level, std::string_view target, std::string message, std::vector<Field> fields) {
  if (!enabled(level)) return;
  std::shared_ptr<const std::vector<std::pair<LayerId, Layer>>> layers;
  {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // Only the pointer is copied under the lock. Layers then run unlocked, so they may log or edit
    // the list; a layer removed meanwhile can still receive this event.
    layers = r.layers;
  }
  if (layers->empty()) return;
  Event event{level, target, std::move(message), std::move(fields)};
  for (const auto& [id, layer] : *layers) layer(event);
}

}  // namespace tw::log
