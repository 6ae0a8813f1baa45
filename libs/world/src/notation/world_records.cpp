// Field tables of the records of the world file and the region files.
#include <array>

#include "tw/world/notation_world.hpp"

namespace tw::world {

using enum Presence;

bool ValueReader<P2>::read(Reader& r, P2& v) {
  // The x comes first, then z: a tuple of 300.0 and 500.0 gives x 300 and z 500. With size 2 the
  // index is 0 or 1, so one test against 0 is enough.
  return r.read_tuple(2, "a tuple of size 2", [&](std::size_t i) { return r.read_f32(i == 0 ? v.x : v.z); });
}

bool ValueReader<RegionRole>::read(Reader& r, RegionRole& v) {
  // The position of a name in this table becomes the numeric value of the role, because the index
  // found is cast straight to RegionRole. The names must therefore keep the order of the
  // enumerators, counted from 0: "Hunting" at index 2 yields the role with value 2. Moving an
  // enumerator means moving its name here as well.
  static constexpr std::array<std::string_view, 3> variants = {"Town", "Road", "Hunting"};
  return r.read_enum("RegionRole", variants.data(), variants.size(), [&](std::size_t i) {
    v = static_cast<RegionRole>(i);
    return true;
  });
}

bool ValueReader<OpenRule>::read(Reader& r, OpenRule& v) {
  static constexpr std::array<std::string_view, 2> variants = {"Always", "ByOnline"};
  // The lambda below picks the alternative by its index in variants, so that index has to match
  // the order inside the OpenRule variant. These two asserts turn a reordering of the variant into
  // a compile error.
  static_assert(std::is_same_v<std::variant_alternative_t<0, OpenRule>, Always>);
  static_assert(std::is_same_v<std::variant_alternative_t<1, OpenRule>, ByOnline>);
  return r.read_enum("OpenRule", variants.data(), variants.size(), [&](std::size_t i) {
    // Always carries no fields, so the name alone completes the value and nothing more is read.
    if (i == 0) {
      v = Always{};
      return true;
    }
    // The fields of ByOnline are read into a local value first, because v may still hold the other
    // alternative and has no order to write to.
    ByOnline by_online;
    bool ok = r.read_variant_fields(
        "ByOnline", 1,
        [](std::size_t) {
          // The index is ignored here and in the lambda that reads the value, since ByOnline has
          // one field. A second field would need both lambdas to look at the index, and the count
          // passed above to grow.
          return FieldRule{"order", Required};
        },
        [&](std::size_t) { return r.read_u32(by_online.order); });
    // The value is stored whether or not the fields could be read; the returned ok is what tells
    // the caller if order can be used.
    v = by_online;
    return ok;
  });
}

bool ValueReader<WorldSpec>::read(Reader& r, WorldSpec& v) {
  static constexpr std::array<Field<WorldSpec>, 3> fields = {
      field<&WorldSpec::generator>("generator"),
      field<&WorldSpec::water_level>("water_level"),
      field<&WorldSpec::regions>("regions"),
  };
  return read_record(r, "WorldSpec", fields, v);
}

bool ValueReader<RegionSpec>::read(Reader& r, RegionSpec& v) {
  // Eleven of the sixteen fields are marked Defaulted; id, name, role, open and terrain are not.
  // The array size has to follow the list: with more entries than the size the code does not
  // compile, while a size that is too large can leave empty entries at the end of the table.
  static constexpr std::array<Field<RegionSpec>, 16> fields = {
      field<&RegionSpec::id>("id"),
      field<&RegionSpec::name>("name"),
      field<&RegionSpec::role>("role"),
      field<&RegionSpec::level_band>("level_band", Defaulted),
      field<&RegionSpec::open>("open"),
      field<&RegionSpec::terrain>("terrain"),
      field<&RegionSpec::roads>("roads", Defaulted),
      field<&RegionSpec::fords>("fords", Defaulted),
      field<&RegionSpec::intersections>("intersections", Defaulted),
      field<&RegionSpec::spots>("spots", Defaulted),
      field<&RegionSpec::forests>("forests", Defaulted),
      field<&RegionSpec::rocks>("rocks", Defaulted),
      field<&RegionSpec::waystones_every>("waystones_every", Defaulted),
      field<&RegionSpec::landmarks>("landmarks", Defaulted),
      field<&RegionSpec::town>("town", Defaulted),
      field<&RegionSpec::home>("home", Defaulted),
  };
  return read_record(r, "RegionSpec", fields, v);
}

bool ValueReader<TerrainSpec>::read(Reader& r, TerrainSpec& v) {
  // The four fields that shape plain ground carry no mark. The other five are marked Defaulted,
  // among them pass and fen, which have field tables of their own below.
  static constexpr std::array<Field<TerrainSpec>, 9> fields = {
      field<&TerrainSpec::seed>("seed"),
      field<&TerrainSpec::base>("base"),
      field<&TerrainSpec::hills>("hills"),
      field<&TerrainSpec::hill_scale>("hill_scale"),
      field<&TerrainSpec::ridges>("ridges", Defaulted),
      field<&TerrainSpec::dirt>("dirt", Defaulted),
      field<&TerrainSpec::rocky>("rocky", Defaulted),
      field<&TerrainSpec::pass>("pass", Defaulted),
      field<&TerrainSpec::fen>("fen", Defaulted),
  };
  return read_record(r, "TerrainSpec", fields, v);
}

bool ValueReader<PassSpec>::read(Reader& r, PassSpec& v) {
  // The mark on pass in the terrain table covers the record as a whole. Inside it none of the five
  // fields is marked Defaulted, and the same holds for fen.
  static constexpr std::array<Field<PassSpec>, 5> fields = {
      field<&PassSpec::height>("height"),           field<&PassSpec::relief>("relief"),
      field<&PassSpec::corridor>("corridor"),       field<&PassSpec::wall_slope>("wall_slope"),
      field<&PassSpec::road_height>("road_height"),
  };
  return read_record(r, "PassSpec", fields, v);
}

bool ValueReader<FenSpec>::read(Reader& r, FenSpec& v) {
  static constexpr std::array<Field<FenSpec>, 3> fields = {
      field<&FenSpec::depth>("depth"),
      field<&FenSpec::causeway>("causeway"),
      field<&FenSpec::island>("island"),
  };
  return read_record(r, "FenSpec", fields, v);
}

bool ValueReader<RoadSpec>::read(Reader& r, RoadSpec& v) {
  // The table is matched to members by pointer and by name, so round can stand between two fields
  // that lack its Defaulted mark.
  static constexpr std::array<Field<RoadSpec>, 3> fields = {
      field<&RoadSpec::width>("width"),
      field<&RoadSpec::round>("round", Defaulted),
      field<&RoadSpec::points>("points"),
  };
  return read_record(r, "RoadSpec", fields, v);
}

bool ValueReader<IntersectionSpec>::read(Reader& r, IntersectionSpec& v) {
  static constexpr std::array<Field<IntersectionSpec>, 3> fields = {
      field<&IntersectionSpec::id>("id"),
      field<&IntersectionSpec::name>("name"),
      field<&IntersectionSpec::pos>("pos"),
  };
  return read_record(r, "IntersectionSpec", fields, v);
}

bool ValueReader<SpotSpec>::read(Reader& r, SpotSpec& v) {
  // The camp flag decides whether camp_landmarks places a campfire and two tents at the spot; the
  // other three fields are not marked Defaulted.
  static constexpr std::array<Field<SpotSpec>, 4> fields = {
      field<&SpotSpec::id>("id"),
      field<&SpotSpec::name>("name"),
      field<&SpotSpec::center>("center"),
      field<&SpotSpec::camp>("camp", Defaulted),
  };
  return read_record(r, "SpotSpec", fields, v);
}

bool ValueReader<ForestSpec>::read(Reader& r, ForestSpec& v) {
  static constexpr std::array<Field<ForestSpec>, 3> fields = {
      field<&ForestSpec::center>("center"),
      field<&ForestSpec::radius>("radius"),
      field<&ForestSpec::density>("density"),
  };
  return read_record(r, "ForestSpec", fields, v);
}

bool ValueReader<LandmarkSpec>::read(Reader& r, LandmarkSpec& v) {
  static constexpr std::array<Field<LandmarkSpec>, 5> fields = {
      field<&LandmarkSpec::kind>("kind"),          field<&LandmarkSpec::pos>("pos"),
      field<&LandmarkSpec::yaw>("yaw", Defaulted), field<&LandmarkSpec::size>("size"),
      field<&LandmarkSpec::blocks>("blocks"),
  };
  return read_record(r, "LandmarkSpec", fields, v);
}

bool ValueReader<TownSpec>::read(Reader& r, TownSpec& v) {
  // Of the thirteen town fields plazas is the one marked Defaulted. The town itself is marked so
  // in the region table, so these rules matter once a region names a town.
  static constexpr std::array<Field<TownSpec>, 13> fields = {
      field<&TownSpec::name>("name"),
      field<&TownSpec::height>("height"),
      field<&TownSpec::walls>("walls"),
      field<&TownSpec::gates>("gates"),
      field<&TownSpec::square>("square"),
      field<&TownSpec::streets>("streets"),
      field<&TownSpec::plazas>("plazas", Defaulted),
      field<&TownSpec::shrine>("shrine"),
      field<&TownSpec::gatekeeper>("gatekeeper"),
      field<&TownSpec::grocer>("grocer"),
      field<&TownSpec::smith>("smith"),
      field<&TownSpec::warehouse>("warehouse"),
      field<&TownSpec::guards>("guards"),
  };
  return read_record(r, "TownSpec", fields, v);
}

}  // namespace tw::world
