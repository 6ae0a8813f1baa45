/*
 * Checks the text parser for beauty scenarios and the helpers that turn its plan into named, aimed
 * pictures. Each parse gives either a whole plan of lights and views or one error string, normally
 * starting with the line at fault. The first tests read the built-in plan and small hand-made
 * texts, then a table pairs faulty texts with the exact message expected. The geometry test takes
 * the built-in plan again and follows it into shot names, picture numbers, the sun's height and
 * the camera's direction, so changing the built-in text can break both halves.
 */
#include <gtest/gtest.h>

#include <string>

#include "tw/client/scenario/beauty_text.hpp"

namespace tw::client {
namespace {

const std::string LIGHT =
    "light sun capture_only=no ray=-0.8,-0.7,-0.45 colour=1,1,1 lux=11000 ambient=0.8,0.8,0.9 "
    "ambient_brightness=360\n";
const std::string VIEW = "view gate region=0,0 at=745,516 up=1.8 heading=273 pitch=0\n";

TEST(BeautyText, TheBuiltInPlanReadsWholly) {
  const auto plan = parse_beauty_scenarios();
  ASSERT_TRUE(plan.has_value()) << plan.error();
  // The sizes are asserted, not just expected, because the checks below index as far as views[12],
  // the last of 13.
  ASSERT_EQ(plan->lights.size(), 3u);
  ASSERT_EQ(plan->views.size(), 13u);
  EXPECT_EQ(plan->lights[0].name, "game");
  EXPECT_FALSE(plan->lights[0].capture_only);
  EXPECT_EQ(plan->lights[1].ray, (std::array<float, 3>{-0.919f, -0.208f, 0.335f}));
  EXPECT_EQ(plan->lights[2].lux, 14000.0f);
  EXPECT_EQ(plan->views[0].label, "hearthwick_gate");
  EXPECT_EQ(plan->views[0].up, 1.8f);
  EXPECT_EQ(plan->views[12].label, "duskmire_stones");
  EXPECT_EQ(plan->views[12].region, (std::array<std::int16_t, 2>{5, 1}));
  EXPECT_EQ(plan->views[11].at, (std::array<float, 2>{4776.0f, 1424.0f}));
}

TEST(BeautyText, ValuesCommentsAndSigns) {
  const auto plan = parse_beauty_text("# a comment\r\n\n   \n" + LIGHT +
                                      "view v2 pitch=-89 heading=359.9 up=0.5 at=+1, -2 region=+4,-1 # keys in any order\n");
  // "at=+1," and "-2" are two words: the second is not key=value.
  ASSERT_FALSE(plan.has_value());
  EXPECT_EQ(plan.error(), "line 5: '-2' is not key=value");
  // Keys may come in any order, and a leading plus is accepted for whole numbers and decimals
  // alike.
  const auto good = parse_beauty_text(LIGHT + "view v2 pitch=-89 heading=359.9 up=0.5 at=+1,-2 region=+4,-1\n" +
                                      "view v3 region=0,0 at=1,2 up=1 heading=0 pitch=89\n");
  ASSERT_TRUE(good.has_value()) << good.error();
  EXPECT_EQ(good->views[0].region, (std::array<std::int16_t, 2>{4, -1}));
  EXPECT_EQ(good->views[0].at, (std::array<float, 2>{1.0f, -2.0f}));
  EXPECT_EQ(good->views[1].pitch, 89.0f);
}

TEST(BeautyText, EveryFaultHasItsMessage) {
  struct Case {
    std::string text;
    std::string error;
  };
  const std::string L = LIGHT;  // line 1
  // Rows with two faults pin the order of the checks. "lamp gate a=1 a=2" reports the repeated key
  // before the unknown entry. With zoom and fov both left over, fov is named although zoom is
  // written first. A ray with y at -0.05 is refused, while the built-in light with -0.208 passes.
  // Region 40000 does not fit the 16-bit coordinate, whose top is 32767.
  const Case cases[] = {
      {L + "\n# note\n\nview\n", "line 5: no name"},
      {L + "view Gate region=0,0\n", "line 2: 'Gate' is not [a-z0-9_]"},
      {L + "view gate region\n", "line 2: 'region' is not key=value"},
      {L + "lamp gate a=1 a=2\n", "line 2: a given twice"},
      {L + "lamp gate\n", "line 2: unknown entry 'lamp'"},
      {L + "view gate region=0,0 at=1,2 up=1 heading=0\n", "line 2: no pitch="},
      {"light sun capture_only=maybe\n", "line 1: capture_only=maybe is not yes or no"},
      {L + "view gate region=0,0 at=1,2,3 up=1 heading=0 pitch=0\n", "line 2: at=1,2,3 is not 2 number(s)"},
      {L + "view gate region=0,0 at=nan,2 up=1 heading=0 pitch=0\n", "line 2: at=nan,2 is not 2 number(s)"},
      {L + "view gate region=0,0 at=inf,2 up=1 heading=0 pitch=0\n", "line 2: at=inf,2 is not 2 number(s)"},
      {L + "view gate region=0,0 at=1, up=1 heading=0 pitch=0\n", "line 2: at=1, is not 2 number(s)"},
      {L + "view gate region=0,0,0 at=1,2 up=1 heading=0 pitch=0\n", "line 2: region=0,0,0 is not X,Z"},
      {L + "view gate region=40000,0 at=1,2 up=1 heading=0 pitch=0\n", "line 2: region=40000,0 is not X,Z"},
      {"light a capture_only=no ray=0,-0.05,0 colour=1,1,1 lux=1 ambient=1,1,1 ambient_brightness=0\n",
       "line 1: the ray must point down"},
      {"light a capture_only=no ray=1,0,0 colour=1,1,1 lux=1 ambient=1,1,1 ambient_brightness=0\n",
       "line 1: the ray must point down"},
      {"light a capture_only=no ray=0,-1,0 colour=1,1,1 lux=0 ambient=1,1,1 ambient_brightness=0\n",
       "line 1: lux or ambient_brightness out of range"},
      {L + L, "line 2: light sun twice"},
      {L + "view gate region=0,0 at=1,2 up=1 heading=360 pitch=0\n", "line 2: up, heading or pitch out of range"},
      {L + "view gate region=0,0 at=1,2 up=1 heading=0 pitch=89.5\n", "line 2: up, heading or pitch out of range"},
      {L + "view gate region=0,0 at=1,2 up=0 heading=0 pitch=0\n", "line 2: up, heading or pitch out of range"},
      {L + VIEW + VIEW, "line 3: view gate twice"},
      {L + "view gate region=0,0 at=1,2 up=1 heading=0 pitch=0 zoom=2 fov=3\n", "line 2: unknown key fov"},
      // A missing key comes before a range error; a name used twice before a leftover key.
      {L + "view gate region=0,0 at=1,2 up=0 heading=0\n", "line 2: no pitch="},
      {L + VIEW + "view gate region=0,0 at=1,2 up=1 heading=0 pitch=0 zoom=1\n", "line 3: view gate twice"},
      {L, "no light or no view"},
  };
  for (const Case& c : cases) {
    const auto r = parse_beauty_text(c.text);
    // Asserted because error() may not be read from a result that holds a plan. The text is
    // printed to show which row failed.
    ASSERT_FALSE(r.has_value()) << c.text;
    EXPECT_EQ(r.error(), c.error) << c.text;
  }
  // Zero ambient brightness is allowed, and a view may share a light's name.
  EXPECT_TRUE(parse_beauty_text("light sun capture_only=yes ray=0,-1,0 colour=1,1,1 lux=1 ambient=1,1,1 "
                                "ambient_brightness=0\nview sun region=0,0 at=1,2 up=1 heading=0 pitch=-89\n")
                  .has_value());
}

}  // namespace
}  // namespace tw::client

#include "tw/client/scenario/beauty_capture.hpp"
#include "tw/client/scenario/beauty_geometry.hpp"

namespace tw::client {
namespace {

TEST(BeautyGeometry, NamesLightsAndTheCamera) {
  const auto plan = parse_beauty_scenarios();
  ASSERT_TRUE(plan.has_value());
  // The index counts from 0 but the name counts from 01, padded to two digits.
  EXPECT_EQ(shot_name(0, plan->views[0], plan->lights[0]), "01-hearthwick_gate-game");
  EXPECT_EQ(shot_name(12, plan->views[12], plan->lights[2]), "13-duskmire_stones-midday");
  EXPECT_FALSE(shot_at(13, 0, *plan).has_value());
  // View 0 under light 2 is picture 3, so a view's lights follow one another and the numbers start
  // at 1.
  EXPECT_EQ(std::get<2>(*shot_at(0, 2, *plan)), 3u);
  // The downward part of this light's ray is 0.208 of a nearly unit length, and asin(0.208) is
  // about 12 degrees.
  EXPECT_NEAR(sun_elevation_deg(light_sun_transform(plan->lights[1]).rotation), 12.0f, 0.05f);
  EXPECT_NEAR(sun_elevation_deg(light_sun_transform(plan->lights[2]).rotation), 65.0f, 0.2f);
  EXPECT_EQ(character_spot_text(std::nullopt), "-");
  // 1.25 is exact in binary, so one decimal is a true tie and goes to the even digit: 1.2, not
  // 1.3.
  EXPECT_EQ(character_spot_text(P2{1.25f, -3.0f}), "1.2,-3.0");
  // Forward (-z) follows the direction; a zero direction keeps it.
  const engine::Vec3 d = view_direction(90.0f, 0.0f);
  const engine::Vec3 fwd = look_rotation(d) * engine::Vec3{0.0f, 0.0f, -1.0f};
  EXPECT_NEAR(fwd.x, 1.0f, 1e-5f);
  EXPECT_NEAR(fwd.z, 0.0f, 1e-5f);
  const engine::Vec3 keep = look_rotation(engine::Vec3{}) * engine::Vec3{0.0f, 0.0f, -1.0f};
  EXPECT_NEAR(keep.z, -1.0f, 1e-6f);
  EXPECT_EQ(beauty_phase_name(BeautyPhase::Shoot), "Shoot");
}

}  // namespace
}  // namespace tw::client
