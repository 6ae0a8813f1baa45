#pragma once
// The actors in the frame: their models, gear, tints and animation, the
// name plates and floating texts, the effects, music and sound cues. The
// cues, effect requests and floating texts arrive as events.
#include "tw/engine/app/app.hpp"

namespace tw::client {

struct ActorsPlugin {
  void build(engine::App& app) const;
};

}  // namespace tw::client
