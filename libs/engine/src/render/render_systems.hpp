#pragma once
// The renderer's systems in the Render schedule (exclusive, main thread).

namespace tw::engine {
class World;
}

namespace tw::engine::render {

void extract_frame(World& world);        // sets::Extract
void draw_frame(World& world);           // sets::Draw3d
void capture_screenshots(World& world);  // sets::Capture

}  // namespace tw::engine::render
