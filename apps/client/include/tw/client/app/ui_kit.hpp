#pragma once
// The interface kit's part of the application: its resources, the type
// faces, and its per-frame systems with the order they keep among
// themselves.
namespace tw::engine {
class App;
}

namespace tw::client::ui {

void add_ui_kit(engine::App& app);

}  // namespace tw::client::ui
