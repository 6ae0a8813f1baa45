/*
 * Turns effect requests into small glowing spheres that fly, shrink and vanish. update_effects
 * expands each request into pieces through effect_pieces and spawns them with one shared mesh,
 * then trims the total to a fixed cap. fade_effects moves the pieces by frame time, ages them by
 * the game clock and despawns them at the end of their duration. Both draw materials from FxCache,
 * where opacity is cut into eighths so that many pieces can share a few materials.
 */
#include "tw/client/actors/effects.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "tw/client/actors/actor_visuals.hpp"
#include "tw/common/numbers.hpp"

namespace tw::client {
namespace {

engine::Color kind_colour(std::uint8_t kind) {
  switch (kind) {
    case 0: return engine::Color::srgb(0.95f, 0.85f, 0.4f);
    case 1: return engine::Color::srgb(0.7f, 1.0f, 0.75f);
    case 2: return engine::Color::srgb(1.0f, 0.45f, 0.25f);
    case 3: return engine::Color::srgb(0.45f, 0.6f, 1.0f);
    case 4: return engine::Color::srgb(1.0f, 0.95f, 0.7f);
    case 5: return engine::Color::srgb(1.0f, 0.78f, 0.25f);
    case 6: return engine::Color::srgb(0.55f, 0.55f, 0.58f);
    default: return engine::Color::srgb(0.85f, 0.8f, 1.0f);
  }
}

// For styles 0 to 3 this equals effect_level(effect_alpha(style, 0)), so a fresh piece already has
// the right material. Style 3 starts at alpha 0.55, times 8 is 4.4, rounded up to 5. Change it
// together with effect_alpha.
std::uint8_t start_level(std::uint8_t style) {
  switch (style) {
    case 1: return 6;
    case 3: return 5;
    default: return 8;
  }
}

}  // namespace

// The result is the mode that effect_material reads: 0 is opaque, 1 adds light, 2 is ordinary
// blending.
std::uint8_t effect_blend_mode(std::uint8_t style) {
  switch (style) {
    case 2: return 0;
    case 3: return 2;
    default: return 1;
  }
}

// t is the piece's age as a share of its duration and must stay within 0 to 1, since pow of a
// negative base with exponent 1.5 gives NaN. Style 2 stays at 1 because its material is opaque; it
// disappears by shrinking alone.
float effect_alpha(std::uint8_t style, float t) {
  switch (style) {
    case 0: return std::pow(1.0f - t, 1.5f);
    case 1: return 0.75f * (1.0f - t);
    case 2: return 1.0f;
    default: return 0.55f * (1.0f - t);
  }
}

// Rounding up keeps a faint piece visible: alpha 0.01 gives level 1, and only alpha 0 gives level
// 0. The result runs from 0 to 8.
std::uint8_t effect_level(float alpha) {
  const float l = std::ceil(std::clamp(alpha, 0.0f, 1.0f) * 8.0f);
  return static_cast<std::uint8_t>(std::clamp(l, 0.0f, 255.0f));
}

std::vector<FxPiece> effect_pieces(const EffectRequest& event, double now) {
  // The starting angle comes from the position, so the same spot repeats the same pattern without
  // a random source. fmod keeps the sign of its input, hence the added turn: x = -10, z = 0 gives
  // -3.7, which becomes about 2.58.
  float a = std::fmod(0.37f * event.pos.x + 0.61f * event.pos.z, TWO_PI_F);
  if (a < 0.0f) a += TWO_PI_F;
  std::vector<FxPiece> out;
  auto piece = [&](engine::Vec3 offset, engine::Vec3 v, float gravity, float duration, float size, float growth) {
    Fx fx{now, duration, v, gravity, size, growth, start_level(event.style), event.kind, event.style};
    out.push_back(FxPiece{offset, fx});
  };
  switch (event.style) {
    case 0:
      for (int i = 0; i < 6; ++i) {
        const float th = a + TWO_PI_F * static_cast<float>(i) / 6.0f;
        // Six sparks, 60 degrees apart, fly outward. With upward speed 1.8 and gravity 9 they peak
        // at 0.2 s and are just starting to fall when they end at 0.25 s.
        piece({0.0f, 1.1f, 0.0f}, {3.0f * std::cos(th), 1.8f, 3.0f * std::sin(th)}, 9.0f, 0.25f, 0.1f, 0.0f);
      }
      break;
    case 1:
      // One still sphere swells in the centre while three small sparks leave it.
      piece({0.0f, 1.1f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f, 0.35f, 0.22f, 2.0f);
      for (int i = 0; i < 3; ++i) {
        const float th = a + TWO_PI_F * static_cast<float>(i) / 3.0f;
        piece({0.0f, 1.1f, 0.0f}, {1.6f * std::cos(th), 0.8f, 1.6f * std::sin(th)}, 2.0f, 0.35f, 0.08f, 0.0f);
      }
      break;
    case 2:
      for (int i = 0; i < 12; ++i) {
        const float th = a + TWO_PI_F * static_cast<float>(i) / 12.0f;
        // Twelve pieces start on a ring of radius 0.6 and climb straight up, covering about 1.8
        // units in 0.9 s.
        piece({0.6f * std::cos(th), 0.2f, 0.6f * std::sin(th)}, {0.0f, 2.0f, 0.0f}, 0.0f, 0.9f, 0.1f, 0.5f);
      }
      break;
    default:
      for (int i = 0; i < 5; ++i) {
        const float th = a + TWO_PI_F * static_cast<float>(i) / 5.0f;
        piece({0.3f * std::cos(th), 0.5f, 0.3f * std::sin(th)}, {0.4f * std::cos(th), 0.6f, 0.4f * std::sin(th)}, 0.0f,
              0.7f, 0.22f, 1.0f);
      }
      break;
  }
  return out;
}

engine::Handle<engine::StandardMaterial> effect_material(FxCache& cache,
                                                         engine::Assets<engine::StandardMaterial>& materials,
                                                         std::uint8_t colour, std::uint8_t mode, std::uint8_t level) {
  // Pieces with the same colour, mode and level share one material. A cached material must
  // therefore not be edited for a single piece, as that would change the others too.
  const auto key = std::make_tuple(colour, mode, level);
  if (auto it = cache.materials.find(key); it != cache.materials.end()) return it->second;
  const engine::Color c = kind_colour(colour);
  engine::StandardMaterial m;
  m.unlit = true;
  if (mode == 0) {
    m.base_color = c.with_alpha(1.0f);
  } else if (mode == 1) {
    m.alpha_mode = engine::alpha::Add{};
    // One level is an eighth of full opacity, the inverse of the scaling in effect_level: level 5
    // gives 0.625.
    m.base_color = c.with_alpha(static_cast<float>(level) * 0.125f);
    m.emissive = c.to_linear();
  } else {
    m.alpha_mode = engine::alpha::Blend{};
    m.base_color = c.with_alpha(static_cast<float>(level) * 0.125f);
  }
  auto h = materials.add(std::move(m));
  cache.materials.emplace(key, h);
  return h;
}

void update_effects(engine::Commands commands, engine::Res<GameState> game, engine::EventReader<EffectRequest> requests,
                    engine::Option<engine::Res<WorldHandle>> world, engine::ResMut<FxCache> cache_res,
                    engine::ResMut<engine::Assets<engine::Mesh>> meshes,
                    engine::ResMut<engine::Assets<engine::StandardMaterial>> materials,
                    engine::Query<engine::Entity, const Fx> existing) {
  // Without requests the number of pieces cannot grow here, so the cap needs no check either.
  if (requests.len() == 0) return;
  const auto events = requests.read();
  FxCache& cache = cache_res.bypass_change_detection();
  // The unit sphere is made on first use and shared; each piece gets its size from its transform
  // scale.
  if (!cache.mesh.is_valid()) cache.mesh = meshes.write().add(engine::sphere_uv_mesh(1.0f, 8, 6));
  const double now = game->clock;

  std::vector<engine::Entity> spawned;
  for (const EffectRequest& ev : events) {
    // The height is taken once at the request's centre, so all its pieces share one base even on a
    // slope. The request's own y is not used.
    const float g = ground_height(world, ev.pos.x, ev.pos.z);
    for (const FxPiece& p : effect_pieces(ev, now)) {
      auto mat = effect_material(cache, materials.write(), p.fx.colour, effect_blend_mode(p.fx.style), p.fx.level);
      const float s = p.fx.size;
      auto e = commands.spawn(
          engine::Mesh3d{cache.mesh}, engine::MeshMaterial3d{mat},
          engine::Transform{{ev.pos.x + p.offset.x, g + p.offset.y, ev.pos.z + p.offset.z}, {}, {s, s, s}}, p.fx,
          engine::NotShadowCaster{}, engine::NotShadowReceiver{});
      spawned.push_back(e.id());
    }
  }

  // At most 64 effect entities: the oldest go first, then the first of this frame's.
  std::vector<std::pair<double, engine::Entity>> old;
  for (auto [e, fx] : existing) old.emplace_back(fx.start, e);
  // Spawns are queued commands, so this frame's pieces are not in the existing query and must be
  // counted separately. With 60 old and 12 new pieces the total is 72, and the 8 oldest go.
  const std::size_t total = old.size() + spawned.size();
  if (total <= MAX_EFFECTS) return;
  std::size_t excess = total - MAX_EFFECTS;
  std::stable_sort(old.begin(), old.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < old.size() && excess > 0; ++i, --excess) commands.entity(old[i].second).despawn();
  for (std::size_t i = 0; i < spawned.size() && excess > 0; ++i, --excess) commands.entity(spawned[i]).despawn();
}

void fade_effects(engine::Commands commands, engine::Res<GameState> game, engine::Res<engine::Time> time,
                  engine::ResMut<FxCache> cache_res, engine::ResMut<engine::Assets<engine::StandardMaterial>> materials,
                  engine::Query<engine::Entity, Fx, engine::Transform, engine::MeshMaterial3d> effects) {
  const float dt = time->delta_seconds();
  const double clock = game->clock;
  for (auto [e, fx_mut, transform, material] : effects) {
    const Fx& fx = *fx_mut;
    const double age = clock - fx.start;
    // A negative age means the game clock now lies before the piece's start; such a piece is
    // dropped rather than left waiting.
    if (age < 0.0 || age >= static_cast<double>(fx.duration)) {
      commands.entity(e).despawn();
      continue;
    }
    Fx& f = fx_mut.write();
    f.velocity.y -= f.gravity * dt;
    const float t = std::clamp(static_cast<float>(age) / f.duration, 0.0f, 1.0f);
    // Growth works against the final shrink to zero. With growth 2 the scale peaks at t = 0.25, at
    // 1.5 * 0.75 = 1.125 times the size; with growth of 1 or less it only shrinks.
    const float s = f.size * (1.0f + f.growth * t) * (1.0f - t);
    engine::Transform& tr = transform.write();
    tr.translation = tr.translation + f.velocity * dt;
    tr.scale = {s, s, s};
    const std::uint8_t level = effect_level(effect_alpha(f.style, t));
    // The material is swapped only when the level changes, at most a few times in a piece's life.
    // The piece gets another shared handle instead of an edit to the current one.
    if (level != f.level) {
      f.level = level;
      material.set(engine::MeshMaterial3d{effect_material(cache_res.bypass_change_detection(), materials.write(),
                                                          f.colour, effect_blend_mode(f.style), level)});
    }
  }
}

}  // namespace tw::client
