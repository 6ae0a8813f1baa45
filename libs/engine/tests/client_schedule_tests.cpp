// The game client's full schedule, registered with empty stand-in systems of
// the same names and constraints: it must sort without a cycle and run a
// frame in headless mode. The resolved order is printed for inspection.

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "tw/engine/default_plugins.hpp"

namespace stand_in {

struct RunLog {
  std::vector<std::string> names;
};

// Distinct bodies (each records its own name), so no two stand-ins can be
// folded into one function by the linker.
#define TW_STAND_IN(name) \
  void name(tw::engine::ResMut<RunLog> log) { log.write().names.emplace_back(#name); }

// Each line defines a system that appends its own name: TW_STAND_IN(net_pump) becomes a function
// net_pump that records "net_pump". The recorded text therefore equals the name bare_order gives
// for that system, and the two lists can be compared directly.
TW_STAND_IN(load_model_catalog)
TW_STAND_IN(spawn_startup_scene)
TW_STAND_IN(build_world_scenery)
TW_STAND_IN(setup_actor_assets)
TW_STAND_IN(setup_hud)
TW_STAND_IN(draw_map_icons)
TW_STAND_IN(load_music)
TW_STAND_IN(load_sfx)

TW_STAND_IN(net_pump)
TW_STAND_IN(submit_chat_line)
TW_STAND_IN(dispatch_ui_actions)
TW_STAND_IN(track_pointer_over_ui)
TW_STAND_IN(keyboard_shortcuts)
TW_STAND_IN(move_and_camera)
TW_STAND_IN(act_on_arrival)
TW_STAND_IN(sync_actor_visuals)
TW_STAND_IN(build_animation_graphs)
TW_STAND_IN(attach_gear)
TW_STAND_IN(apply_model_tints)
TW_STAND_IN(play_actor_animations)
TW_STAND_IN(update_plates)
TW_STAND_IN(update_hud)
TW_STAND_IN(flag_signature_change)
TW_STAND_IN(windows_system)
TW_STAND_IN(update_veil_walls)
TW_STAND_IN(generate_mipmaps)
TW_STAND_IN(run_login_tour_scenario)
TW_STAND_IN(net_keepalive)

TW_STAND_IN(print_trace_frame)
TW_STAND_IN(update_hotbar_slots)
TW_STAND_IN(drag_hotbar_slot)
TW_STAND_IN(follow_camera_sky)
TW_STAND_IN(animate_water_uv)
TW_STAND_IN(update_stamina_bar)
TW_STAND_IN(update_swing_bar)
TW_STAND_IN(update_target_rings)
TW_STAND_IN(flash_hit_actors)
TW_STAND_IN(update_effects)
TW_STAND_IN(fade_effects)
TW_STAND_IN(region_banner)
TW_STAND_IN(animate_slide_in)
TW_STAND_IN(update_sit_chip)
TW_STAND_IN(update_target_frame)
TW_STAND_IN(update_large_screen)
TW_STAND_IN(apply_typography)
TW_STAND_IN(handle_close_request)
TW_STAND_IN(update_scrollbars)
TW_STAND_IN(update_chat_jump)
TW_STAND_IN(await_logout_answer)
TW_STAND_IN(drag_windows)
TW_STAND_IN(update_widget_variants)
TW_STAND_IN(animate_widget_press)
TW_STAND_IN(update_widget_glow)
TW_STAND_IN(update_cursor_icon)
TW_STAND_IN(show_disabled_tips)
TW_STAND_IN(update_row_hover)
TW_STAND_IN(blink_carets)
TW_STAND_IN(animate_pending_dots)
TW_STAND_IN(animate_window_fade)
TW_STAND_IN(update_world_map)
TW_STAND_IN(on_minimap_click)
TW_STAND_IN(update_minimap)
TW_STAND_IN(play_music)
TW_STAND_IN(play_sfx)
TW_STAND_IN(inventory_system)
TW_STAND_IN(run_ui_tour)
TW_STAND_IN(run_inv_tour)
TW_STAND_IN(run_move_tour)
TW_STAND_IN(run_hero_tour)
TW_STAND_IN(inject_hero_flags)
TW_STAND_IN(run_map_tour)
TW_STAND_IN(run_beauty_scenario)
TW_STAND_IN(hotbar_tour)

TW_STAND_IN(probe_window_events)
TW_STAND_IN(probe_primary_window)
TW_STAND_IN(probe_ui_interactions)
TW_STAND_IN(probe_slot_presses)
TW_STAND_IN(probe_game_state)

TW_STAND_IN(actor_update_rate)
TW_STAND_IN(hide_ui_for_beauty)
TW_STAND_IN(hotbar_tour_probe)
TW_STAND_IN(log_stage)

// The engine's own after-update steps that the renderer and UI plugins put
// into the named sets, so the client systems' places among them show. (The
// animation, transform and visibility steps are the engine's real systems.)
TW_STAND_IN(layout_ui)

#undef TW_STAND_IN

}  // namespace stand_in

namespace tw::engine {
namespace {

using namespace stand_in;

void assemble(App& app, bool with_probes) {
  DefaultPlugins plugins;
  plugins.window.headless = true;
  plugins.window.title = "Tarnwick";
  plugins.window.width = 1600;
  plugins.window.height = 900;
  plugins.log.stderr_output = false;
  app.add_plugins(plugins);
  app.insert_resource(RunLog{});
  app.add_systems(PostUpdate, sys<layout_ui>.in_set(sets::UiLayout));

  if (with_probes) {
    // The constraint holds for each of the three probes, and no order among them is required. It
    // may name dispatch_ui_actions before that system is registered further down.
    app.add_systems(Update, group(sys<probe_window_events>, sys<probe_primary_window>, sys<probe_ui_interactions>)
                                .before(sys<dispatch_ui_actions>));
    // Squeezed between two direct neighbours of the main chain, so any further constraint that
    // pulls this probe out of that gap makes a cycle.
    app.add_systems(Update, sys<probe_slot_presses>.after(sys<dispatch_ui_actions>).before(sys<track_pointer_over_ui>));
    app.add_systems(Update, sys<probe_game_state>.after(sys<act_on_arrival>));
  }
  // Runs between the engine's transition step and its evaluation step, so what it sets for an
  // actor is in place before that frame's animations are evaluated.
  app.add_systems(PostUpdate,
                  sys<actor_update_rate>.after(sets::AnimationTransitions).before(sets::Animation));

  // A chain fixes the complete order of its members, so the test can compare the startup order
  // name by name.
  app.add_systems(Startup, chain(sys<load_model_catalog>, sys<spawn_startup_scene>, sys<build_world_scenery>,
                                 sys<setup_actor_assets>, sys<setup_hud>, sys<draw_map_icons>, sys<load_music>,
                                 sys<load_sfx>));
  // The backbone of the frame: twenty systems in one fixed order, to which most of the systems
  // below are tied with after and before. Order carries along the chain, so a system placed after
  // update_hud also runs after net_pump, move_and_camera and everything else ahead of update_hud.
  app.add_systems(Update,
                  chain(sys<net_pump>, sys<submit_chat_line>, sys<dispatch_ui_actions>, sys<track_pointer_over_ui>,
                        sys<keyboard_shortcuts>, sys<move_and_camera>, sys<act_on_arrival>, sys<sync_actor_visuals>,
                        sys<build_animation_graphs>, sys<attach_gear>, sys<apply_model_tints>,
                        sys<play_actor_animations>, sys<update_plates>, sys<update_hud>, sys<flag_signature_change>,
                        sys<windows_system>, sys<update_veil_walls>, sys<generate_mipmaps>,
                        sys<run_login_tour_scenario>, sys<net_keepalive>));
  app.add_systems(Update, sys<print_trace_frame>.after(sys<move_and_camera>));
  app.add_systems(Update, sys<update_hotbar_slots>.after(sys<update_hud>));
  app.add_systems(Update, sys<drag_hotbar_slot>.after(sys<dispatch_ui_actions>));
  // Only follow_camera_sky is tied to move_and_camera. animate_water_uv has no constraint at all
  // and may land anywhere in Update, which is why no required pair names it.
  app.add_systems(Update, group(sys<follow_camera_sky>.after(sys<move_and_camera>), sys<animate_water_uv>));
  app.add_systems(Update, sys<update_stamina_bar>.after(sys<update_hud>));
  app.add_systems(Update, sys<update_swing_bar>.after(sys<update_hud>));
  app.add_systems(Update, sys<update_target_rings>.after(sys<sync_actor_visuals>));
  app.add_systems(Update, sys<flash_hit_actors>.after(sys<apply_model_tints>));
  // A constraint on a chain covers its members, so both effect systems follow net_pump, and
  // fade_effects also follows update_effects.
  app.add_systems(Update, chain(sys<update_effects>, sys<fade_effects>).after(sys<net_pump>));
  app.add_systems(Update, sys<region_banner>.before(sys<update_hud>));
  app.add_systems(Update, sys<animate_slide_in>.after(sys<update_hud>));
  app.add_systems(Update, sys<update_sit_chip>.after(sys<update_hud>));
  app.add_systems(Update, sys<update_target_frame>.after(sys<update_hud>));
  // The two after calls add up. As windows_system already follows update_hud in the main chain,
  // the second is the one that decides the earliest place.
  app.add_systems(Update, chain(sys<update_large_screen>, sys<apply_typography>)
                              .after(sys<update_hud>)
                              .after(sys<windows_system>));
  // All three must fit between the fourth and the sixteenth system of the main chain, next to the
  // other systems that run there.
  app.add_systems(Update, chain(sys<handle_close_request>, sys<update_scrollbars>, sys<update_chat_jump>)
                              .after(sys<track_pointer_over_ui>)
                              .before(sys<windows_system>));
  app.add_systems(Update, sys<await_logout_answer>.after(sys<windows_system>));
  // The window for dragging ends at animate_window_fade, the last member of the widget chain
  // registered next. Moving the fade forward in that chain narrows the room for drag_windows and
  // update_world_map.
  app.add_systems(Update, sys<drag_windows>.after(sys<windows_system>).before(sys<animate_window_fade>));
  app.add_systems(Update, chain(sys<update_widget_variants>, sys<animate_widget_press>, sys<update_widget_glow>,
                                sys<update_cursor_icon>, sys<show_disabled_tips>, sys<update_row_hover>,
                                sys<blink_carets>, sys<animate_pending_dots>, sys<animate_window_fade>)
                              .after(sys<windows_system>));
  app.add_systems(Update, sys<update_world_map>.after(sys<windows_system>).before(sys<animate_window_fade>));
  // The members of this group carry separate constraints: the click comes before the actions are
  // dispatched, while the map is redrawn after update_world_map and so, through it, after
  // windows_system.
  app.add_systems(Update, group(sys<on_minimap_click>.before(sys<dispatch_ui_actions>),
                                sys<update_minimap>.after(sys<update_world_map>)));
  app.add_systems(Update, sys<play_music>.after(sys<net_pump>));
  // Sounds wait for both the network and the user's actions. The first constraint already follows
  // from the second, because net_pump comes before dispatch_ui_actions in the main chain.
  app.add_systems(Update, sys<play_sfx>.after(sys<net_pump>).after(sys<dispatch_ui_actions>));
  app.add_systems(Update, sys<inventory_system>.after(sys<track_pointer_over_ui>).before(sys<windows_system>));
  app.add_systems(Update, sys<run_ui_tour>.after(sys<run_login_tour_scenario>));
  app.add_systems(Update, sys<run_inv_tour>.after(sys<run_login_tour_scenario>));
  app.add_systems(Update, sys<run_move_tour>.after(sys<run_login_tour_scenario>));
  app.add_systems(Update, sys<run_hero_tour>.after(sys<run_login_tour_scenario>));
  // Has to come after the network step and still ahead of the animation step, so the flags it
  // injects can be seen in the same frame.
  app.add_systems(Update, sys<inject_hero_flags>.after(sys<net_pump>).before(sys<play_actor_animations>));
  app.add_systems(Update, sys<run_map_tour>.after(sys<run_login_tour_scenario>));
  // This also moves follow_camera_sky: its own constraint only asks for a place after
  // move_and_camera, but it now has to wait for run_login_tour_scenario, the nineteenth system of
  // the chain. Putting anything the login tour depends on after follow_camera_sky would close a
  // cycle.
  app.add_systems(Update, sys<run_beauty_scenario>.after(sys<run_login_tour_scenario>).before(sys<follow_camera_sky>));
  app.add_systems(Update, sys<hotbar_tour>.after(sys<run_login_tour_scenario>));

  // These two are placed against engine sets and not against single systems, so they keep their
  // place whichever systems the sets contain.
  app.add_systems(PostUpdate, sys<hide_ui_for_beauty>.before(sets::Visibility));
  app.add_systems(PostUpdate, sys<hotbar_tour_probe>.after(sets::UiLayout));
  app.add_systems(Last, sys<log_stage>);
}

// (earlier, later) pairs the update schedule must honour.
const std::vector<std::pair<std::string, std::string>>& required_pairs() {
  // Built once on the first call and then shared, so the returned reference stays valid for the
  // whole run.
  static const std::vector<std::pair<std::string, std::string>> pairs = [] {
    std::vector<std::pair<std::string, std::string>> p;
    std::vector<std::string> chain = {
        "net_pump", "submit_chat_line", "dispatch_ui_actions", "track_pointer_over_ui", "keyboard_shortcuts",
        "move_and_camera", "act_on_arrival", "sync_actor_visuals", "build_animation_graphs", "attach_gear",
        "apply_model_tints", "play_actor_animations", "update_plates", "update_hud", "flag_signature_change",
        "windows_system", "update_veil_walls", "generate_mipmaps", "run_login_tour_scenario", "net_keepalive"};
    // Neighbours are enough: twenty names give nineteen pairs, and if each pair holds, the whole
    // chain is in order.
    for (std::size_t i = 1; i < chain.size(); ++i) p.emplace_back(chain[i - 1], chain[i]);
    std::vector<std::string> widgets = {"update_widget_variants", "animate_widget_press", "update_widget_glow",
                                        "update_cursor_icon",     "show_disabled_tips",   "update_row_hover",
                                        "blink_carets",           "animate_pending_dots", "animate_window_fade"};
    // Eight pairs for nine widget systems. Together with the pair of windows_system and
    // update_widget_variants below, they place the entire widget chain after windows_system.
    for (std::size_t i = 1; i < widgets.size(); ++i) p.emplace_back(widgets[i - 1], widgets[i]);
    // The constraints of assemble, written out by hand as a second source. One added only there
    // goes unchecked here, and one removed there can make its pair fail. For a chain with outer
    // limits it is enough to name the end that touches the limit, as with update_chat_jump and
    // windows_system.
    p.insert(p.end(), {{"move_and_camera", "print_trace_frame"},
                       {"update_hud", "update_hotbar_slots"},
                       {"dispatch_ui_actions", "drag_hotbar_slot"},
                       {"move_and_camera", "follow_camera_sky"},
                       {"update_hud", "update_stamina_bar"},
                       {"update_hud", "update_swing_bar"},
                       {"sync_actor_visuals", "update_target_rings"},
                       {"apply_model_tints", "flash_hit_actors"},
                       {"net_pump", "update_effects"},
                       {"update_effects", "fade_effects"},
                       {"net_pump", "fade_effects"},
                       {"region_banner", "update_hud"},
                       {"update_hud", "animate_slide_in"},
                       {"update_hud", "update_sit_chip"},
                       {"update_hud", "update_target_frame"},
                       {"update_large_screen", "apply_typography"},
                       {"update_hud", "update_large_screen"},
                       {"windows_system", "update_large_screen"},
                       {"handle_close_request", "update_scrollbars"},
                       {"update_scrollbars", "update_chat_jump"},
                       {"track_pointer_over_ui", "handle_close_request"},
                       {"update_chat_jump", "windows_system"},
                       {"windows_system", "await_logout_answer"},
                       {"windows_system", "drag_windows"},
                       {"drag_windows", "animate_window_fade"},
                       {"windows_system", "update_widget_variants"},
                       {"windows_system", "update_world_map"},
                       {"update_world_map", "animate_window_fade"},
                       {"on_minimap_click", "dispatch_ui_actions"},
                       {"update_world_map", "update_minimap"},
                       {"net_pump", "play_music"},
                       {"net_pump", "play_sfx"},
                       {"dispatch_ui_actions", "play_sfx"},
                       {"track_pointer_over_ui", "inventory_system"},
                       {"inventory_system", "windows_system"},
                       {"run_login_tour_scenario", "run_ui_tour"},
                       {"run_login_tour_scenario", "run_inv_tour"},
                       {"run_login_tour_scenario", "run_move_tour"},
                       {"run_login_tour_scenario", "run_hero_tour"},
                       {"net_pump", "inject_hero_flags"},
                       {"inject_hero_flags", "play_actor_animations"},
                       {"run_login_tour_scenario", "run_map_tour"},
                       {"run_login_tour_scenario", "run_beauty_scenario"},
                       {"run_beauty_scenario", "follow_camera_sky"},
                       {"run_login_tour_scenario", "hotbar_tour"}});
    return p;
  }();
  return pairs;
}

// Checks that in each pair the first name stands earlier in the order than the second. The places
// are looked up in a map from name to index, so the names have to be unique: a repeated one would
// keep only its last place.
void expect_pairs(const std::vector<std::string>& order,
                  const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::map<std::string, std::size_t> pos;
  for (std::size_t i = 0; i < order.size(); ++i) pos[order[i]] = i;
  for (const auto& [a, b] : pairs) {
    // Without this check, operator[] would insert a missing name at place 0 and the comparison
    // could pass by accident. The ASSERT leaves only this function, so the calling test carries on
    // after the failure.
    ASSERT_TRUE(pos.count(a) && pos.count(b)) << a << " / " << b;
    EXPECT_LT(pos[a], pos[b]) << a << " must run before " << b;
  }
}

// The run order with the stand-ins' namespace left out.
std::vector<std::string> bare_order(App& app, ScheduleLabel label) {
  std::vector<std::string> out = app.system_order(label);
  for (auto& name : out) {
    // rfind with position 0 looks only at the start of the name, so this is a prefix test.
    // "stand_in::" has 10 characters and "engine::" has 8: "stand_in::net_pump" becomes
    // "net_pump".
    if (name.rfind("stand_in::", 0) == 0) name.erase(0, 10);
    if (name.rfind("engine::", 0) == 0) name.erase(0, 8);
  }
  return out;
}

void print_order(const char* label, const std::vector<std::string>& order) {
  std::cout << label << " (" << order.size() << "):";
  for (const auto& n : order) std::cout << ' ' << n;
  std::cout << '\n';
}

// Resolves four schedules, checks their sizes and orders, then runs one frame and compares what
// ran with what was resolved. The orders are taken before the frame, so they serve as the
// prediction for it.
TEST(ClientSchedule, SortsWithoutACycleAndRunsOneFrameHeadless) {
  App app;
  assemble(app, false);
  auto startup = bare_order(app, Startup);
  auto update = bare_order(app, Update);
  auto post = bare_order(app, PostUpdate);
  auto last = bare_order(app, Last);
  print_order("Startup", startup);
  print_order("Update", update);
  print_order("PostUpdate", post);
  print_order("Last", last);

  EXPECT_EQ(startup, (std::vector<std::string>{"load_model_catalog", "spawn_startup_scene", "build_world_scenery",
                                               "setup_actor_assets", "setup_hud", "draw_map_icons", "load_music",
                                               "load_sfx"}));
  // Twenty systems from the main chain and 45 others. The engine's plugins add none to Update, so
  // this number changes with every client system added or removed in assemble.
  EXPECT_EQ(update.size(), 20u + 45u);
  // Stricter than the constraints: region_banner, on_minimap_click and animate_water_uv are not
  // tied to net_pump, so its first place also depends on how the sort orders systems that are free
  // to move.
  EXPECT_EQ(update.front(), "net_pump");
  expect_pairs(update, required_pairs());
  // Three client systems, one engine stand-in, three animation and three render systems, the audio output.
  EXPECT_EQ(post.size(), 3u + 1u + 3u + 3u + 1u);
  // Constraints given against sets are checked here through systems inside them: the pair with
  // compute_visibility stands for sets::Visibility, and the one with layout_ui for sets::UiLayout.
  expect_pairs(post, {{"advance_animation_transitions", "actor_update_rate"},
                      {"actor_update_rate", "evaluate_animations"},
                      {"hide_ui_for_beauty", "compute_visibility"},
                      {"layout_ui", "hotbar_tour_probe"}});
  // Only the presence of log_stage is checked, so the engine may have systems of its own in this
  // schedule.
  EXPECT_NE(std::find(last.begin(), last.end(), "log_stage"), last.end());

  // No value means that no exit was requested during the frame.
  EXPECT_FALSE(app.update().has_value());
  const auto& ran = app.world().resource<RunLog>().names;
  // Startup, the update schedule, post-update and last, in the sorted order.
  std::vector<std::string> expected = startup;
  expected.insert(expected.end(), update.begin(), update.end());
  // The engine's real systems never write to RunLog, so their seven names are left out of the
  // expectation. Of the eleven systems in this schedule four remain: the three client systems and
  // layout_ui. An engine system added to PostUpdate has to be added to this list as well as to the
  // count above.
  for (const auto& name : post) {
    static const std::vector<std::string> engine{"advance_animation_transitions", "advance_animations",
                                                 "evaluate_animations",           "propagate_transforms",
                                                 "compute_visibility",            "update_camera_targets",
                                                 "update_audio"};
    if (std::find(engine.begin(), engine.end(), name) == engine.end()) {
      expected.push_back(name);
    }
  }
  expected.push_back("log_stage");
  // Full equality also catches a system that was skipped or ran twice. The log holds 78 names: 8
  // from startup, 65 from update, 4 from post-update and this last one.
  EXPECT_EQ(ran, expected);
}

// The same schedule with the five probes, which makes 70 systems in Update. The client's own pairs
// are checked again, so a probe that upset them would show. The front of the order is not compared
// here, since three of the probes may run ahead of net_pump.
TEST(ClientSchedule, TheInputProbesFitInToo) {
  App app;
  assemble(app, true);
  auto update = bare_order(app, Update);
  EXPECT_EQ(update.size(), 20u + 45u + 5u);
  // auto makes a copy, so the probe pairs added here do not end up in the shared list the other
  // test reads.
  auto pairs = required_pairs();
  pairs.insert(pairs.end(), {{"probe_window_events", "dispatch_ui_actions"},
                             {"probe_primary_window", "dispatch_ui_actions"},
                             {"probe_ui_interactions", "dispatch_ui_actions"},
                             {"dispatch_ui_actions", "probe_slot_presses"},
                             {"probe_slot_presses", "track_pointer_over_ui"},
                             {"act_on_arrival", "probe_game_state"}});
  expect_pairs(update, pairs);
  EXPECT_FALSE(app.update().has_value());
}

}  // namespace
}  // namespace tw::engine
