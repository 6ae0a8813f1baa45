#pragma once
// The client's steps of a frame in the update schedule. Each module's
// plugin puts its systems into these sets and orders them inside; the sets
// themselves are ordered once, here, so the frame reads from top to bottom:
// the server's messages, what the player typed and clicked, the controls,
// the actors, the HUD, the windows, the scenery, the scripted runs, the
// camera's followers, and the keep-alive last.
//
// Where two modules meet inside one set, the plugin of the higher module
// orders its systems against the lower one's (a module never names a system
// of a module above it).
#include "tw/engine/app/app.hpp"
#include "tw/engine/app/labels.hpp"

namespace tw::client::sets {

// The server's messages of the frame are applied first.
inline constexpr engine::SystemSet Receive{"Receive"};
// Typed text, clicked buttons and whether the pointer is over the interface.
inline constexpr engine::SystemSet Interface{"Interface"};
// Keys, movement, the camera and actions on arrival.
inline constexpr engine::SystemSet Control{"Control"};
// Actor models, their animation, plates, effects and sound.
inline constexpr engine::SystemSet Actors{"Actors"};
// The HUD from the game state.
inline constexpr engine::SystemSet Hud{"Hud"};
// What must see the pointer and the lists before the windows are built.
inline constexpr engine::SystemSet WindowInput{"WindowInput"};
// The windows are built again.
inline constexpr engine::SystemSet Windows{"Windows"};
// What moves and restyles the built windows.
inline constexpr engine::SystemSet WindowMotion{"WindowMotion"};
// The world's scenery.
inline constexpr engine::SystemSet Scenery{"Scenery"};
// The automatic login and the scripted runs.
inline constexpr engine::SystemSet Scenarios{"Scenarios"};
// What follows the camera once everything that moves it has run.
inline constexpr engine::SystemSet CameraFollow{"CameraFollow"};
// The keep-alive.
inline constexpr engine::SystemSet Send{"Send"};

// Orders the sets above in the update schedule, each wholly before the next.
inline void configure_client_sets(engine::App& app) {
  app.configure_sets(engine::Update, engine::chain_sets(Receive, Interface, Control, Actors, Hud, WindowInput, Windows,
                                                        WindowMotion, Scenery, Scenarios, CameraFollow, Send));
}

}  // namespace tw::client::sets
