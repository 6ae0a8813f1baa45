// The weapon scenes that are attached to a hero's hand or forearm bone. They
// are drawn in the bone's frame, in the hero model's units (one unit = the
// hero's height), so they sit right with an identity transform.
#include "gear_shapes.hpp"
#include "output.hpp"

namespace tw::asset_gen {

void generate_hero_weapons(Output& out) {
  for (const char* name :
       {"vanguard_sword_1h", "vanguard_sword_2h", "vanguard_shield", "grove_staff", "vanguard_staff"}) {
    GltfDoc doc;
    MeshBuilder mb(doc, Colouring::Materials, name);
    draw_gear(mb, name, 1.0f);
    GltfNode n;
    n.name = name;
    n.mesh = mb.finish(name);
    doc.add_node(n);
    out.write(std::string("fernhold/heroes/") + name + ".glb", write_glb(doc));
  }
}

}  // namespace tw::asset_gen
