/*
 * Sets up rendering in an app: the asset stores and resources, the CPU scene systems in PostUpdate
 * and the GPU systems in Render. It also gives code outside the renderer the GL texture of an
 * image, through the same cache the renderer uses.
 */
#include "tw/engine/render/render_plugin.hpp"

#include "gpu_assets.hpp"
#include "image_cache.hpp"
#include "render_state.hpp"
#include "render_systems.hpp"
#include "../scene/scene_systems.hpp"
#include "tw/engine/app/app.hpp"
#include "tw/engine/ecs/world.hpp"
#include "tw/engine/render/skin.hpp"

namespace tw::engine {

// Needs the GL context current, as it may create the cache or upload. A missing or unusable image
// gives the white texture, so the result can be bound without a check.
unsigned int image_texture(World& world, Handle<Image> image) {
  render::ImageCache* cache = &render::image_cache(world);
  const auto* images = world.get_resource<Assets<Image>>();
  render::drop_stale_images(*cache, images);
  const Image* img = images ? images->get(image) : nullptr;
  // Render targets go straight to prepare_target_image, which checks the size on every call, not
  // only on a version change.
  if (img && img->render_target) {
    render::GpuImage* g = render::prepare_target_image(*cache, images, image);
    return g ? g->texture.get() : cache->white.get();
  }
  return render::prepare_image(*cache, images, image, cache->white.get());
}

void RenderPlugin::build(App& app) const {
  app.init_resource<Assets<Mesh>>();
  app.init_resource<Assets<StandardMaterial>>();
  app.init_resource<Assets<Image>>();
  app.init_resource<Assets<SkinnedMeshInverseBindposes>>();
  app.init_resource<ClearColor>();
  app.init_resource<DirectionalLightShadowMap>();
  app.init_resource<RenderStats>();
  app.init_resource<MeshBounds>();
  // Chained because propagate_transforms writes only to GlobalTransforms that exist, and the first
  // system adds them.
  app.add_systems(PostUpdate,
                  chain(sys<add_global_transforms>, sys<propagate_transforms>).in_set(sets::TransformPropagation));
  app.add_systems(PostUpdate, chain(sys<add_visibility_components>, sys<compute_visibility>,
                                    sys<update_camera_targets>, sys<update_view_visibility>)
                                  .in_set(sets::Visibility));
  app.add_systems(Render, sys<render::extract_frame>.in_set(sets::Extract));
  app.add_systems(Render, sys<render::draw_frame>.in_set(sets::Draw3d));
  app.add_systems(Render, sys<render::capture_screenshots>.in_set(sets::Capture));
}

}  // namespace tw::engine
