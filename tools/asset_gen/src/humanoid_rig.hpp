// The humanoid skeleton shared by every two-legged model, and its library of
// keyframed motions. Bones carry the "mixamorig:" prefix the gear attachment
// looks for. Bind pose: standing, arms hanging, facing +z, all bone rotations
// identity, so a bone's local axes are the model's axes.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "gltf_doc.hpp"

namespace tw::asset_gen {

enum HBone : int {
  Hips,
  Spine,
  Spine1,
  Spine2,
  Neck,
  Head,
  LShoulder,
  LArm,
  LForeArm,
  LHand,
  LIndex,
  RShoulder,
  RArm,
  RForeArm,
  RHand,
  RIndex,
  LUpLeg,
  LLeg,
  LFoot,
  LToe,
  RUpLeg,
  RLeg,
  RFoot,
  RToe,
  HBONE_COUNT
};

// Proportions relative to the model height.
struct HumanoidBuild {
  float height = 1.0f;    // model units
  float shoulder = 1.0f;  // width factor of shoulders and arms
  float hip = 1.0f;       // width factor of the legs
  float leg = 1.0f;       // leg length factor (1 = hips at half height)
};

struct HumanoidRig {
  HumanoidBuild build;
  std::array<Vec3, HBONE_COUNT> head{};  // bind position of each bone in model space
  std::array<int, HBONE_COUNT> node{};   // node index of each bone in the document
};

// Euler angles (radians, x then y then z) per bone plus a hips offset in
// units of the model height: one pose of a motion.
struct HumanoidPose {
  std::array<Vec3, HBONE_COUNT> euler{};
  Vec3 hips_offset{};
  Vec3 hips_euler{};  // whole-body turn at the hips, added to euler[Hips]
};

enum class Motion {
  Idle,
  IdleShield,
  Idle2H,
  IdleStaff,
  UnarmedIdle,
  Idle2HMelee,
  Walk,
  WalkShield,
  Walk2H,
  WalkStaff,
  Run,
  Chop,
  Slice,
  Sweep,
  Cleave,
  SpellShoot,
  Spellcasting,
  SpellLong,
  CastWall,
  CastCry,
  Death,
  Hit,
  Stunned,
  SitFloor,
  Lie,
  Cheer,
  Victory,
};

struct ClipDef {
  std::string name;
  Motion motion;
  float seconds;
  bool loop;
};

std::string bone_name(HBone b);
HBone bone_parent(HBone b);

// Adds the bone nodes (the hips becomes a scene root) and returns the rig.
HumanoidRig add_humanoid_skeleton(GltfDoc& doc, const HumanoidBuild& build);
// Adds the skin over every bone; returns the skin index.
int add_humanoid_skin(GltfDoc& doc, const HumanoidRig& rig, const std::string& name);
// Adds one animation per clip, sampled from the motion library.
void add_humanoid_clips(GltfDoc& doc, const HumanoidRig& rig, const std::vector<ClipDef>& clips);

// The pose of a motion at phase u in [0, 1] (exposed for tests of the library).
HumanoidPose humanoid_pose(Motion m, float u);

}  // namespace tw::asset_gen
