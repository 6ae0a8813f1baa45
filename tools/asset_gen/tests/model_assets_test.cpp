/*
 * Loads the generated glTF models and checks what the client relies on: clips by name, one skin,
 * bones and gear nodes within reach of the attachment, props of the stated size and weapons with a
 * mesh. The two parameterised suites run once per model file, the humanoid one without the wolf
 * family, while props and weapons are looped over inside single tests. The last test poses models
 * through `render_models`, writes the pictures for a person to look at, and asserts just that
 * enough of each differs from the background.
 */
#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "asset_tables.hpp"
#include "preview.hpp"
#include "test_paths.hpp"

namespace tw::asset_gen::test {
namespace {

bool load(const std::string& rel, tinygltf::Model& model, std::string& err) {
  tinygltf::TinyGLTF loader;
  std::string warn;
  std::string path = (assets_dir() / rel).string();
  // The extension picks the loader, since binary and JSON glTF have separate entry points. The
  // length test comes first so that `substr` never gets a start that has wrapped below zero.
  bool binary = rel.size() > 4 && rel.substr(rel.size() - 4) == ".glb";
  return binary ? loader.LoadBinaryFromFile(&model, &err, &warn, path)
                : loader.LoadASCIIFromFile(&model, &err, &warn, path);
}

// Length of a clip: the largest key time of any of its samplers.
double clip_length(const tinygltf::Model& m, const tinygltf::Animation& a) {
  // Reads the maximum stored with the time accessor instead of the keys themselves. A clip whose
  // samplers carry no maximum gets length 0 and so fails the test for a positive length.
  double len = 0;
  for (const auto& s : a.samplers) {
    const auto& acc = m.accessors[static_cast<std::size_t>(s.input)];
    if (!acc.maxValues.empty()) len = std::max(len, acc.maxValues[0]);
  }
  return len;
}

// Depth of each node below the scene's roots (roots are 0).
std::map<int, int> node_depths(const tinygltf::Model& m) {
  // Walks down from the scene's roots with an explicit stack. A negative `defaultScene` means the
  // file names none, and scene 0 is taken.
  std::map<int, int> depth;
  std::vector<std::pair<int, int>> stack;
  for (int root : m.scenes[static_cast<std::size_t>(m.defaultScene < 0 ? 0 : m.defaultScene)].nodes)
    stack.push_back({root, 0});
  while (!stack.empty()) {
    auto [n, d] = stack.back();
    stack.pop_back();
    depth[n] = d;
    for (int c : m.nodes[static_cast<std::size_t>(n)].children) stack.push_back({c, d + 1});
  }
  return depth;
}

// A set folds equal names into one, so comparing its size with the node count reveals duplicates.
std::set<std::string> node_names(const tinygltf::Model& m) {
  std::set<std::string> names;
  for (const auto& n : m.nodes) names.insert(n.name);
  return names;
}

class AnimatedModel : public ::testing::TestWithParam<ModelFile> {};

TEST_P(AnimatedModel, LoadsWithEveryClipItsFamilyUsesAndASkin) {
  const ModelFile& file = GetParam();
  tinygltf::Model m;
  std::string err;
  ASSERT_TRUE(load(file.path, m, err)) << file.path << ": " << err;
  std::map<std::string, double> clips;
  for (const auto& a : m.animations) clips[a.name] = clip_length(m, a);
  for (const std::string& name : clips_for(file.family)) {
    auto it = clips.find(name);
    // Asserted rather than expected, because the next line dereferences the iterator.
    ASSERT_NE(it, clips.end()) << file.path << " lacks clip " << name;
    EXPECT_GT(it->second, 0.0) << file.path << " clip " << name;
  }
  // Exactly one skin is what lets the checks below use index 0 for it.
  ASSERT_EQ(m.skins.size(), 1u) << file.path;
  bool skinned_mesh =
      std::any_of(m.nodes.begin(), m.nodes.end(), [](const auto& n) { return n.skin == 0 && n.mesh >= 0; });
  EXPECT_TRUE(skinned_mesh) << file.path;
  // Every animated channel targets a joint of the skin.
  std::set<int> joints(m.skins[0].joints.begin(), m.skins[0].joints.end());
  for (const auto& a : m.animations)
    for (const auto& c : a.channels) EXPECT_TRUE(joints.count(c.target_node)) << file.path << " " << a.name;
}

class HumanoidModel : public ::testing::TestWithParam<ModelFile> {};

TEST_P(HumanoidModel, BonesAndGearSitWhereTheAttachmentFindsThem) {
  const ModelFile& file = GetParam();
  tinygltf::Model m;
  std::string err;
  ASSERT_TRUE(load(file.path, m, err)) << err;
  std::set<std::string> names = node_names(m);
  for (const char* bone : {"mixamorig:RightHand", "mixamorig:LeftForeArm", "mixamorig:Hips", "mixamorig:Head"})
    EXPECT_TRUE(names.count(bone)) << file.path << " lacks " << bone;
  // A finger bone whose name merely begins with the hand's name must not be
  // the hand itself.
  EXPECT_TRUE(names.count("mixamorig:RightHandIndex1")) << file.path;
  // `rfind` with position 0 can match at the start alone, which makes it a prefix test.
  bool adventurer = file.path.rfind("mossbell/adventurers/", 0) == 0;
  // The attachment walks at most 12 entities from a node up to the actor
  // root, which sits two levels above the file's scene roots.
  std::map<int, int> depth = node_depths(m);
  // Gear nodes may appear in adventurer files and nowhere else; gear and skeleton nodes alike must
  // stay within the depth limit.
  for (std::size_t i = 0; i < m.nodes.size(); ++i) {
    const std::string& n = m.nodes[i].name;
    bool gear = std::find(gear_node_names().begin(), gear_node_names().end(), n) != gear_node_names().end();
    if (gear) {
      EXPECT_TRUE(adventurer) << file.path << " has gear node " << n;
    }
    if (gear || n.rfind("mixamorig:", 0) == 0) {
      // A node at depth 9 has 10 entities from itself up to its scene root, and the two levels
      // above make 12, just the limit. Depth 10 would put the actor root out of reach.
      EXPECT_LE(depth[static_cast<int>(i)], 9) << file.path << " " << n;
    }
  }
  if (adventurer) {
    for (const std::string& g : gear_node_names()) EXPECT_TRUE(names.count(g)) << file.path << " lacks gear " << g;
  }
  // Names are unique: the attachment matches by name.
  EXPECT_EQ(names.size(), m.nodes.size()) << file.path;
}

// Wolves are left out because the humanoid test asks for hand, forearm, hip and head bones by
// their `mixamorig:` names.
std::vector<ModelFile> two_legged() {
  std::vector<ModelFile> out;
  for (const ModelFile& f : model_files())
    if (f.family != Family::Wolf) out.push_back(f);
  return out;
}

// The key becomes part of the test's name, so keys must be unique and hold only letters, digits
// and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Models, AnimatedModel, ::testing::ValuesIn(model_files()),
                         [](const auto& param_info) { return param_info.param.key; });
INSTANTIATE_TEST_SUITE_P(Models, HumanoidModel, ::testing::ValuesIn(two_legged()),
                         [](const auto& param_info) { return param_info.param.key; });

TEST(PropModels, OnePrimitiveOneMaterialAndTheNativeExtents) {
  for (const PropFile& p : prop_files()) {
    SCOPED_TRACE(p.path);
    tinygltf::Model m;
    std::string err;
    ASSERT_TRUE(load(p.path, m, err)) << err;
    ASSERT_FALSE(m.meshes.empty());
    ASSERT_FALSE(m.meshes[0].primitives.empty());
    ASSERT_FALSE(m.materials.empty());
    const auto& prim = m.meshes[0].primitives[0];
    EXPECT_EQ(prim.material, 0);
    ASSERT_TRUE(prim.attributes.count("POSITION"));
    EXPECT_TRUE(prim.attributes.count("NORMAL"));
    const auto& pos = m.accessors[static_cast<std::size_t>(prim.attributes.at("POSITION"))];
    // The extents below come from the bounds stored with the accessor, not from the vertices, so
    // the three components have to be there before they are indexed.
    ASSERT_EQ(pos.minValues.size(), 3u);
    EXPECT_NEAR(pos.maxValues[0] - pos.minValues[0], p.x, 1e-3);
    EXPECT_NEAR(pos.maxValues[1] - pos.minValues[1], p.y, 1e-3);
    EXPECT_NEAR(pos.maxValues[2] - pos.minValues[2], p.z, 1e-3);
    // Height and lift together fix both ends: a prop 2 high with lift 0.5 must run from -0.5 to
    // 1.5.
    EXPECT_NEAR(pos.minValues[1], -p.lift, 1e-3) << "the base must rest where the lift puts it";
    EXPECT_NEAR(pos.minValues[0] + pos.maxValues[0], 0.0, 1e-3) << "centred on x";
    EXPECT_NEAR(pos.minValues[2] + pos.maxValues[2], 0.0, 1e-3) << "centred on z";
  }
}

TEST(HeroWeapons, EachFileHasASceneWithAMesh) {
  for (const std::string& path : hero_weapon_files()) {
    SCOPED_TRACE(path);
    tinygltf::Model m;
    std::string err;
    ASSERT_TRUE(load(path, m, err)) << err;
    ASSERT_FALSE(m.scenes.empty());
    ASSERT_FALSE(m.scenes[0].nodes.empty());
    // The first root node must carry the mesh itself; one that merely has a child with a mesh
    // holds -1 here and fails.
    EXPECT_GE(m.nodes[static_cast<std::size_t>(m.scenes[0].nodes[0])].mesh, 0);
  }
}

}  // namespace
}  // namespace tw::asset_gen::test

namespace tw::asset_gen::test {
namespace {

// Counts pixels that differ from the plain background gradient.
double drawn_fraction(const Pixels& img, int cell) {
  double n = 0;
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      // Repeats the gradient that `render_models` paints, so the two formulas must change
      // together, and `cell` must be the size used for the render. At the top of a cell `g` is
      // 0.55, giving red 66 and blue 99.
      float g = 0.55f + 0.25f * static_cast<float>(y % cell) / static_cast<float>(cell);
      // A difference of up to 2 still counts as background. One strongly differing channel, red or
      // blue, is enough to count the pixel as drawn.
      if (std::abs(img.at(x, y, 0) - static_cast<int>(120 * g)) > 2 ||
          std::abs(img.at(x, y, 2) - static_cast<int>(180 * g)) > 2)
        n += 1;
    }
  return n / (img.w * img.h);
}

TEST(ModelPictures, HeroesMonstersPropsAndAWalk) {
  const std::string dir = test_output_dir().string();
  const float orc[3] = {0.72f, 0.95f, 0.62f};
  // Knight (sword and shield), Cleric, Warrior (two-hander), Wizard; each as
  // Human and as Orc (tinted), with the weapons on their bones.
  struct Hero {
    // Bare file name; the folder and extension are added when the shot is built.
    const char* file;
    const char* idle;
    // Pairs of weapon file and the name of the bone that carries it.
    std::vector<std::pair<std::string, std::string>> weapons;
  };
  const std::vector<Hero> classes = {
      {"vanguard_plate",
       "Idle_Shield",
       {{"fernhold/heroes/vanguard_sword_1h.glb", "mixamorig:RightHand"},
        {"fernhold/heroes/vanguard_shield.glb", "mixamorig:LeftForeArm"}}},
      {"grove_robes", "Idle_Staff", {{"fernhold/heroes/grove_staff.glb", "mixamorig:RightHand"}}},
      {"vanguard_plate", "Idle_2H", {{"fernhold/heroes/vanguard_sword_2h.glb", "mixamorig:RightHand"}}},
      {"vanguard_robes", "Idle_Staff", {{"fernhold/heroes/vanguard_staff.glb", "mixamorig:RightHand"}}},
  };
  std::vector<ModelShot> heroes;
  for (const Hero& h : classes) {
    for (int origin = 0; origin < 2; ++origin) {
      ModelShot s{std::string("fernhold/heroes/") + h.file + ".glb", h.idle, 0.5f, {1, 1, 1}, 0.35f, h.weapons};
      // The tint is an array and cannot be assigned as a whole, so it is copied in place. Origin 0
      // keeps the neutral tint of ones.
      if (origin == 1) std::copy(orc, orc + 3, s.tint);
      heroes.push_back(s);
    }
  }
  // One common scale keeps the heroes' sizes comparable with each other. The monster and prop
  // sheets below fit each model to its own cell instead.
  Pixels a = render_models(heroes, 160, true, dir + "/asset_heroes.png");
  // `render_models` returns an empty image when a model fails to load; stopping here also keeps
  // `drawn_fraction` from dividing by zero.
  ASSERT_GT(a.w, 0);
  EXPECT_GT(drawn_fraction(a, 160), 0.05);

  std::vector<ModelShot> monsters;
  for (const ModelFile& f : model_files())
    if (f.path.find("heroes/") == std::string::npos) monsters.push_back({f.path, "Idle", 0.3f, {1, 1, 1}, 0.5f, {}});
  Pixels b = render_models(monsters, 140, false, dir + "/asset_monsters.png");
  ASSERT_GT(b.w, 0);
  EXPECT_GT(drawn_fraction(b, 140), 0.05);

  std::vector<ModelShot> props;
  for (const PropFile& p : prop_files()) props.push_back({p.path, "", 0, {1, 1, 1}, 0.6f, {}});
  Pixels c = render_models(props, 120, false, dir + "/asset_props.png", 13);
  ASSERT_GT(c.w, 0);
  EXPECT_GT(drawn_fraction(c, 120), 0.05);

  std::vector<ModelShot> walk;
  // Borrowed from the first class above, so the order of `classes` matters here, as it does for
  // the two-hander taken from index 2 below.
  const auto& sword_shield = classes[0].weapons;
  for (float t : {0.0f, 0.275f, 0.55f, 0.825f})
    walk.push_back({"fernhold/heroes/vanguard_plate.glb", "Walk_Shield", t, {1, 1, 1}, 1.2f, sword_shield});
  walk.push_back({"fernhold/heroes/vanguard_plate.glb", "Death", 1.3f, {1, 1, 1}, 1.2f, sword_shield});
  walk.push_back({"fernhold/heroes/vanguard_plate.glb", "Attack_Cleave", 0.45f, {1, 1, 1}, 1.2f, classes[2].weapons});
  walk.push_back({"mossbell/adventurers/Knight.glb", "1H_Melee_Attack_Chop", 0.3f, {1, 1, 1}, 0.8f, {}});
  walk.push_back({"fernhold/creatures/wolf.gltf", "Gallop", 0.15f, {1, 1, 1}, 1.57f, {}});
  Pixels d = render_models(walk, 160, false, dir + "/asset_poses.png");
  ASSERT_GT(d.w, 0);
  EXPECT_GT(drawn_fraction(d, 160), 0.05);
}

}  // namespace
}  // namespace tw::asset_gen::test
