/*
 * Hands out asset handles at once and fills them later. A request records an id as Loading and
 * queues a job; one worker thread reads and decodes the file without holding the mutex, then
 * pushes a closure onto the finished list. apply_finished runs those closures with the world,
 * which puts the values into the stores and settles the states. A mutex guards the tables shared
 * by both sides. A glTF file is read once and kept, so that later requests for its labels are
 * answered from memory.
 */
#include "tw/engine/assets/asset_server.hpp"

#include <fmt/format.h>

#include <condition_variable>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "tw/engine/app/app.hpp"
#include "tw/engine/assets/asset_file.hpp"
#include "tw/engine/ecs/world.hpp"
#include "tw/engine/log/log.hpp"
#include "tw/common/signal_stack.hpp"
#include "tw/common/utf8_path.hpp"

namespace tw::engine {
namespace {

constexpr std::string_view LOG_TARGET = "tw::engine::assets";

// Turns the result into an optional plus an error text; the error pointer may be null.
std::optional<std::vector<std::uint8_t>> read_file(const std::filesystem::path& p, std::uint64_t max_bytes,
                                                   std::string* error) {
  auto bytes = read_asset_file(p, max_bytes);
  if (!bytes) {
    if (error) *error = bytes.error();
    return std::nullopt;
  }
  return std::move(*bytes);
}

// Splits at the first '#': "models/a.glb#Scene0" gives "models/a.glb" and "Scene0". Without a '#'
// the label is empty.
std::pair<std::string, std::string> split_label(std::string_view path) {
  auto hash = path.find('#');
  if (hash == std::string_view::npos) return {std::string(path), {}};
  return {std::string(path.substr(0, hash)), std::string(path.substr(hash + 1))};
}

}  // namespace

// Normalises a path and keeps it below the assets folder, by its text alone and without a look at
// the disk. "a/../b.png" becomes "b.png", while "a/../../b.png" becomes "../b.png" and is refused.
// The error pointer may be null.
std::optional<std::filesystem::path> asset_relative_path(std::string_view path, std::string* error) {
  std::filesystem::path p{std::string(path)};
  if (path.empty()) {
    if (error) *error = "an empty asset path";
    return std::nullopt;
  }
  // On Windows "C:a.png" and "/a.png" do not count as absolute, yet joining them to the root would
  // drop part of it, hence the two further tests.
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) {
    if (error) *error = std::string(path) + ": asset paths are relative to the assets folder";
    return std::nullopt;
  }
  std::filesystem::path n = p.lexically_normal();
  if (n.empty() || *n.begin() == "..") {
    if (error) *error = std::string(path) + ": the path leaves the assets folder";
    return std::nullopt;
  }
  return n;
}

// The state shared by the callers and the worker. The tables are read and written with the mutex
// held, while root stays as constructed and is read without it.
struct AssetServer::Impl {
  std::filesystem::path root;
  mutable std::mutex mutex;
  std::map<std::string, std::uint64_t> ids;  // full key (path, label, settings) → id
  std::map<std::uint64_t, LoadState> states;
  std::map<std::uint64_t, std::string> errors;
  // glTF files: the labels asked for so far, and whether the file is read.
  struct GltfFile {
    std::map<std::string, std::uint64_t> labels;
    // Stays set after the read, so a file is queued only once, even if it failed.
    bool queued = false;
    // Set when the result is applied, for a failed read too; contents is then empty and error says
    // why.
    bool done = false;
    std::optional<GltfContents> contents;  // kept to answer later label requests
    std::string error;
  };
  std::map<std::string, GltfFile> gltf_files;
  // Shared pointers, so a queued job keeps the loader it started with when another one is set for
  // the type.
  std::map<std::type_index, std::shared_ptr<const ErasedLoader>> loaders;
  std::deque<std::function<void()>> jobs;
  // Closures that need the world, in the order their jobs ended; apply_finished takes them out.
  std::vector<std::function<void(World&)>> finished;
  // Counts requests from queueing until their closure has run, not just until the file is read.
  std::size_t in_flight = 0;
  bool stop = false;
  std::condition_variable cv;
  std::thread worker;

  explicit Impl(std::filesystem::path r) : root(std::move(r)) {
    // Started in the body, when the members the thread uses all exist.
    worker = std::thread([this] { run(); });
  }
  ~Impl() {
    {
      std::lock_guard lock(mutex);
      // Changed under the mutex, so the worker cannot miss it between testing the condition and
      // going to sleep.
      stop = true;
    }
    cv.notify_all();
    // The job in progress is waited for, because it uses the members through a plain reference or
    // this.
    worker.join();
  }

  void run() {
    tw::ensure_signal_stack();
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return stop || !jobs.empty(); });
        // Jobs still in the queue are dropped at shutdown.
        if (stop) return;
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      // Runs without the mutex, so new requests need not wait for the disk; a job locks only to
      // hand over its result.
      job();
    }
  }

  void enqueue(std::function<void()> job) {
    // Called with the mutex held.
    ++in_flight;
    jobs.push_back(std::move(job));
    cv.notify_one();
  }

  // A refused or unreadable request: a handle that reports Failed.
  std::uint64_t failed_id(const std::string& key, const std::string& error) {
    // The caller holds the mutex. The id is stored under the key, so asking again returns the same
    // failed handle and logs nothing more.
    std::uint64_t id = next_asset_id();
    ids.emplace(key, id);
    states[id] = LoadState::Failed;
    errors[id] = error;
    tw::log::error(LOG_TARGET, "cannot load an asset", {{"error", error}});
    return id;
  }

  std::uint64_t request_gltf_label(std::string_view path, std::string default_label);
  void answer_from_read_file(World& world, const std::string& file_key, const std::string& inner, std::uint64_t id);
  void queue_gltf_read(const std::filesystem::path& rel, const std::string& file_key);
  void apply_gltf_file(World& world, const std::string& file_key, std::optional<GltfContents> contents,
                       const std::string& err);
  std::map<std::string, std::uint64_t> labels_with_default_scene(World& world, const GltfFile& g,
                                                                 const GltfContents& contents);
  void settle_gltf_labels(World& world, const std::string& file_key, const GltfFile& g, const GltfContents& contents);
};

namespace {

// Puts each sub-asset into its store under the handle the parser gave it, and a copy under the id
// of a request for its label. The caller holds the mutex, since states is changed here.
template <class T>
void insert_labelled(World& world, const std::vector<std::pair<std::string, std::pair<Handle<T>, T>>>& items,
                     const std::map<std::string, std::uint64_t>& requested,
                     std::map<std::uint64_t, LoadState>& states) {
  auto& store = *world.get_resource_unmarked<Assets<T>>();
  for (const auto& [label, entry] : items) {
    // Inserted even when nobody asked for the label, because other parts of the file, such as a
    // scene's primitives, refer to this handle.
    store.insert(entry.first, entry.second);
    auto it = requested.find(label);
    if (it != requested.end() && it->second != entry.first.id) {
      store.insert(Handle<T>{it->second}, entry.second);
      states[it->second] = LoadState::Loaded;
    }
  }
}

}  // namespace

// A label of a glTF file: its own handle, answered from the file once read;
// the file is read once, on the loader thread, whatever number of labels
// ask for it.
std::uint64_t AssetServer::Impl::request_gltf_label(std::string_view path, std::string default_label) {
  std::string error;
  auto [file, inner] = split_label(path);
  // A path without a label takes the caller's default: "a.glb" with "Animation0" gets the key
  // "gltf:a.glb#Animation0", the same as when the label is written out.
  if (!default_label.empty() && inner.empty()) inner = default_label;
  std::string key = "gltf:" + file + "#" + inner;
  std::lock_guard lock(mutex);
  if (auto it = ids.find(key); it != ids.end()) return it->second;
  auto rel = asset_relative_path(file, &error);
  if (!rel) return failed_id(key, error);
  // The normalised path names the file, so "a/./b.glb#Scene0" and "a/b.glb#Animation0" lead to one
  // entry and one read.
  std::string file_key = rel->generic_string();
  std::uint64_t id = next_asset_id();
  ids.emplace(key, id);
  GltfFile& f = gltf_files[file_key];
  // Labels that join before the result is applied are all settled together by apply_gltf_file.
  f.labels.emplace(inner, id);
  states[id] = LoadState::Loading;
  if (f.done) {
    // The file is already read: answer on the next frame from what it held.
    ++in_flight;
    finished.push_back(
        [this, file_key, inner, id](World& world) { answer_from_read_file(world, file_key, inner, id); });
  } else if (!f.queued) {
    f.queued = true;
    queue_gltf_read(*rel, file_key);
  }
  return id;
}

// The label's value out of a file read before (the stores already hold every
// sub-asset: the new handle points at its value).
void AssetServer::Impl::answer_from_read_file(World& world, const std::string& file_key, const std::string& inner,
                                              std::uint64_t id) {
  // Runs from apply_finished with the mutex held, like the other closures that touch these tables.
  GltfFile& g = gltf_files[file_key];
  if (!g.contents) {
    states[id] = LoadState::Failed;
    errors[id] = g.error;
    return;
  }
  bool found = false;
  std::string want = inner;
  // "@scene" is not a label of the file; it is swapped for the label of the default scene, which
  // the search below can find.
  if (want == "@scene" && g.contents->index.default_scene) {
    for (auto& [scene_label, entry] : g.contents->scenes) {
      if (entry.first == *g.contents->index.default_scene) want = scene_label;
    }
  }
  // The tag argument only carries the asset type. The value is copied, not moved, as contents must
  // serve further requests.
  auto copy = [&](auto& items, auto tag) {
    using T = decltype(tag);
    for (auto& [item_label, entry] : items) {
      if (item_label == want) {
        world.get_resource_unmarked<Assets<T>>()->insert(Handle<T>{id}, entry.second);
        found = true;
      }
    }
  };
  copy(g.contents->scenes, Scene{});
  copy(g.contents->animations, AnimationClip{});
  copy(g.contents->meshes, Mesh{});
  copy(g.contents->materials, StandardMaterial{});
  if (inner.empty()) {
    world.get_resource_unmarked<Assets<Gltf>>()->insert(Handle<Gltf>{id}, g.contents->index);
    found = true;
  }
  states[id] = found ? LoadState::Loaded : LoadState::Failed;
  if (!found) errors[id] = file_key + ": the file has no " + (inner == "@scene" ? std::string("scene") : inner);
}

// Reads and parses the file on the loader thread (with the files it refers
// to, which must lie inside the assets folder too); its sub-assets go into
// the stores on the main thread.
void AssetServer::Impl::queue_gltf_read(const std::filesystem::path& rel, const std::string& file_key) {
  // Called with the mutex held, as enqueue requires. Full paths are worked out here, and the job
  // gets its own copies.
  std::filesystem::path full = root / rel;
  std::filesystem::path folder = rel.parent_path();
  enqueue([this, full, folder, file_key] {
    std::string err;
    std::optional<GltfContents> contents;
    if (auto bytes = read_file(full, MAX_GLTF_FILE_BYTES, &err)) {
      // A uri is taken from the folder of the glTF file: in "models", "../tex/a.png" becomes
      // "tex/a.png", while "../../a.png" is refused. An absolute uri replaces the folder when
      // joined and is refused as well.
      GltfFileReader reader = [this, folder](const std::string& uri, std::string* e) {
        auto inner_rel = asset_relative_path((folder / uri).generic_string(), e);
        if (!inner_rel) return std::optional<std::vector<std::uint8_t>>{};
        return read_file(root / *inner_rel, MAX_GLTF_FILE_BYTES, e);
      };
      contents = parse_gltf(*bytes, file_key, reader, &err);
    }
    // Reading and parsing are over by now; the lock covers just the hand-over.
    std::lock_guard relock(mutex);
    finished.push_back([this, file_key, contents = std::move(contents), err](World& world) mutable {
      apply_gltf_file(world, file_key, std::move(contents), err);
    });
  });
}

// A read file on the main thread: every sub-asset into its store, each label
// asked for Loaded or Failed.
void AssetServer::Impl::apply_gltf_file(World& world, const std::string& file_key, std::optional<GltfContents> contents,
                                        const std::string& err) {
  GltfFile& g = gltf_files[file_key];
  // Set here and not on the loader thread: a label asked for between the read and this call still
  // went into labels, and is settled below.
  g.done = true;
  if (!contents) {
    g.error = err;
    tw::log::error(LOG_TARGET, "cannot load a glTF file", {{"error", err}});
    for (auto& [label_name, label_id] : g.labels) {
      states[label_id] = LoadState::Failed;
      errors[label_id] = err;
    }
    return;
  }
  for (const std::string& w : contents->warnings) tw::log::warn(LOG_TARGET, "glTF file", {{"warning", w}});
  const std::map<std::string, std::uint64_t> requested = labels_with_default_scene(world, g, *contents);
  insert_labelled(world, contents->images, requested, states);
  insert_labelled(world, contents->meshes, requested, states);
  insert_labelled(world, contents->materials, requested, states);
  insert_labelled(world, contents->skins, requested, states);
  insert_labelled(world, contents->animations, requested, states);
  insert_labelled(world, contents->scenes, requested, states);
  // Comes after the inserts, because a label still marked Loading is one that none of them
  // matched.
  settle_gltf_labels(world, file_key, g, *contents);
  // Moved last, since the calls above still read from it.
  g.contents = std::move(contents);
}

// The labels asked for, with a scene asked for without a label standing for
// the file's default scene.
std::map<std::string, std::uint64_t> AssetServer::Impl::labels_with_default_scene(World& world, const GltfFile& g,
                                                                                  const GltfContents& contents) {
  std::map<std::string, std::uint64_t> requested = g.labels;
  auto it = requested.find("@scene");
  if (it == requested.end() || !contents.index.default_scene) return requested;
  for (auto& [scene_label, entry] : contents.scenes) {
    // emplace leaves a label that was asked for itself alone. If only "@scene" was requested and
    // the default is Scene0, then Scene0 now maps to that request's id, and insert_labelled fills
    // it.
    if (entry.first == *contents.index.default_scene) requested.emplace(scene_label, it->second);
  }
  if (requested.count("Scene0") && requested["Scene0"] != it->second) {
    // Both were asked for: copy the default scene to the plain request too.
    for (auto& [scene_label, entry] : contents.scenes) {
      if (entry.first == *contents.index.default_scene) {
        world.get_resource_unmarked<Assets<Scene>>()->insert(Handle<Scene>{it->second}, entry.second);
        states[it->second] = LoadState::Loaded;
      }
    }
  }
  return requested;
}

// The file's own handle gets its index; a label the file lacks fails.
void AssetServer::Impl::settle_gltf_labels(World& world, const std::string& file_key, const GltfFile& g,
                                           const GltfContents& contents) {
  for (auto& [label_name, label_id] : g.labels) {
    if (label_name.empty()) {
      world.get_resource_unmarked<Assets<Gltf>>()->insert(Handle<Gltf>{label_id}, contents.index);
      states[label_id] = LoadState::Loaded;
    } else if (states[label_id] == LoadState::Loading) {
      bool default_scene = label_name == "@scene" && contents.index.default_scene;
      states[label_id] = default_scene ? LoadState::Loaded : LoadState::Failed;
      if (!default_scene) {
        errors[label_id] =
            file_key + ": the file has no " + (label_name == "@scene" ? std::string("scene") : label_name);
        tw::log::error(LOG_TARGET, "cannot load an asset", {{"error", errors[label_id]}});
      }
    }
  }
}

AssetServer::AssetServer(std::filesystem::path root) : impl_(std::make_shared<Impl>(std::move(root))) {}

const std::filesystem::path& AssetServer::root() const { return impl_->root; }

// Returns a handle straight away; the store has no value for it until apply_finished has run the
// closure.
Handle<Image> AssetServer::load_image(std::string_view path, const ImageLoadSettings& settings) {
  Impl& im = *impl_;
  // The colour space is part of the key, so one file asked for as srgb and as linear becomes two
  // assets. The other settings are taken from the first request.
  std::string key = std::string("image:") + (settings.srgb ? "srgb:" : "linear:") + std::string(path);
  std::lock_guard lock(im.mutex);
  if (auto it = im.ids.find(key); it != im.ids.end()) return Handle<Image>{it->second};
  std::string error;
  auto rel = asset_relative_path(path, &error);
  if (!rel) return Handle<Image>{im.failed_id(key, error)};
  std::uint64_t id = next_asset_id();
  im.ids.emplace(key, id);
  im.states[id] = LoadState::Loading;
  std::filesystem::path full = im.root / *rel;
  std::string what = rel->generic_string();
  // The job holds a plain reference to the state, which is valid because the destructor joins the
  // worker first.
  im.enqueue([&im, full, what, id, settings] {
    std::string err;
    std::optional<Image> img;
    if (auto bytes = read_file(full, MAX_IMAGE_FILE_BYTES, &err)) {
      img = decode_image(*bytes, settings.srgb, what, &err, settings.max_side);
    }
    if (img) {
      img->sampler = settings.sampler;
      img->generate_mips = settings.generate_mips;
    }
    std::lock_guard l(im.mutex);
    im.finished.push_back([&im, id, img = std::move(img), err](World& world) mutable {
      if (img) {
        world.get_resource_unmarked<Assets<Image>>()->insert(Handle<Image>{id}, std::move(*img));
        im.states[id] = LoadState::Loaded;
      } else {
        // A missing or broken image draws white; this is its one log line.
        im.states[id] = LoadState::Failed;
        im.errors[id] = err;
        tw::log::error(LOG_TARGET, "cannot load an image", {{"error", err}});
      }
    });
  });
  return Handle<Image>{id};
}

// Any label in the path is cut off: the empty label stands for the file's index.
Handle<Gltf> AssetServer::load_gltf(std::string_view path) {
  return Handle<Gltf>{impl_->request_gltf_label(split_label(path).first, "")};
}
Handle<Scene> AssetServer::load_scene(std::string_view path) {
  return Handle<Scene>{impl_->request_gltf_label(path, "@scene")};
}
// Here and in the loaders below, a path without a label means the first item of its kind.
Handle<AnimationClip> AssetServer::load_clip(std::string_view path) {
  return Handle<AnimationClip>{impl_->request_gltf_label(path, "Animation0")};
}
Handle<Mesh> AssetServer::load_mesh(std::string_view path) {
  return Handle<Mesh>{impl_->request_gltf_label(path, "Mesh0/Primitive0")};
}
Handle<StandardMaterial> AssetServer::load_material(std::string_view path) {
  return Handle<StandardMaterial>{impl_->request_gltf_label(path, "Material0")};
}

// Reads and decodes on the calling thread and uses no server state, so it needs neither a server
// nor a lock.
tw::Result<Image, std::string> read_image_asset(const std::filesystem::path& root, std::string_view path,
                                                const ImageLoadSettings& settings) {
  std::string error;
  auto rel = asset_relative_path(path, &error);
  if (!rel) return tw::unexpected(std::move(error));
  auto bytes = read_file(root / *rel, MAX_IMAGE_FILE_BYTES, &error);
  if (!bytes) return tw::unexpected(std::move(error));
  std::optional<Image> img = decode_image(*bytes, settings.srgb, rel->generic_string(), &error, settings.max_side);
  if (!img) return tw::unexpected(std::move(error));
  img->sampler = settings.sampler;
  img->generate_mips = settings.generate_mips;
  return std::move(*img);
}

// Blocks until the image is decoded. Nothing is recorded in the server's tables, so each call
// reads the file again and adds another asset.
tw::Result<Handle<Image>, std::string> AssetServer::load_image_now(std::string_view path, Assets<Image>& store,
                                                                   const ImageLoadSettings& settings) const {
  auto img = read_image_asset(impl_->root, path, settings);
  if (!img) return tw::unexpected(std::move(img).error());
  return store.add(std::move(*img));
}

void AssetServer::set_erased_loader(std::type_index type, ErasedLoader loader) {
  std::lock_guard lock(impl_->mutex);
  impl_->loaders.insert_or_assign(type, std::make_shared<const ErasedLoader>(std::move(loader)));
}

bool AssetServer::has_erased_loader(std::type_index type) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->loaders.count(type) != 0;
}

std::uint64_t AssetServer::load_erased(std::type_index type, std::string_view path) {
  Impl& im = *impl_;
  // The type is in the key, so one path loaded as two types gives two handles.
  std::string key = fmt::format("{}:{}", type.name(), path);
  std::lock_guard lock(im.mutex);
  if (auto it = im.ids.find(key); it != im.ids.end()) return it->second;
  auto found = im.loaders.find(type);
  // This failure is remembered under the key as well, so a loader has to be set before the first
  // request for a path of its type.
  if (found == im.loaders.end()) return im.failed_id(key, fmt::format("{}: no loader for this kind of asset", path));
  std::string error;
  auto rel = asset_relative_path(path, &error);
  if (!rel) return im.failed_id(key, error);
  std::uint64_t id = next_asset_id();
  im.ids.emplace(key, id);
  im.states[id] = LoadState::Loading;
  std::filesystem::path full = im.root / *rel;
  im.enqueue([&im, loader = found->second, full, what = rel->generic_string(), id] {
    std::string err;
    std::optional<StoreStep> step;
    if (auto bytes = read_file(full, loader->max_file_bytes, &err)) {
      // The loader runs on the worker thread without the world; what it returns is a step that
      // stores the value later, when apply_finished has the world at hand.
      auto loaded = loader->run(std::move(*bytes), what);
      if (loaded) {
        step = std::move(*loaded);
      } else {
        err = what + ": " + loaded.error();
      }
    }
    std::lock_guard l(im.mutex);
    im.finished.push_back([&im, id, step = std::move(step), err](World& world) {
      if (step) {
        (*step)(world, id);
        im.states[id] = LoadState::Loaded;
      } else {
        im.states[id] = LoadState::Failed;
        im.errors[id] = err;
        tw::log::error(LOG_TARGET, "cannot load an asset", {{"error", err}});
      }
    });
  });
  return id;
}

// An id this server did not hand out counts as NotLoaded.
LoadState AssetServer::load_state(std::uint64_t id) const {
  std::lock_guard lock(impl_->mutex);
  auto it = impl_->states.find(id);
  return it == impl_->states.end() ? LoadState::NotLoaded : it->second;
}

std::optional<std::string> AssetServer::load_error(std::uint64_t id) const {
  std::lock_guard lock(impl_->mutex);
  auto it = impl_->errors.find(id);
  if (it == impl_->errors.end()) return std::nullopt;
  return it->second;
}

// Zero means that every request made so far has been settled, as Loaded or Failed, and not merely
// read.
std::size_t AssetServer::pending() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->in_flight;
}

void AssetServer::apply_finished(World& world) {
  std::vector<std::function<void(World&)>> done;
  {
    std::lock_guard lock(impl_->mutex);
    // Taking the whole list keeps the lock short; results that arrive during the loop below wait
    // for the next call.
    done.swap(impl_->finished);
  }
  for (auto& f : done) {
    // The closures touch the server's tables: hold the lock while they do.
    std::lock_guard lock(impl_->mutex);
    // The mutex is not recursive, so a closure, a loader's store step included, must not call a
    // server method that locks, such as load_state.
    f(world);
    --impl_->in_flight;
  }
}

}  // namespace tw::engine
