#pragma once
// The engine's thin GPU layer: move-only owners of OpenGL object names.
// Each owner deletes its name when it goes, so a pass's state is released by
// its ordinary destructor, in any order, as long as the context is current
// (the world drops GPU resources before the window that owns the context).
// Included only by the engine's GL passes (it needs <epoxy/gl.h>).

#include <epoxy/gl.h>

#include <utility>

namespace tw::engine::gpu {

template <class Kind>
class GlObject {
 public:
  GlObject() = default;
  // A fresh name from the driver.
  static GlObject create() {
    GlObject o;
    Kind::create(o.name_);
    return o;
  }
  GlObject(const GlObject&) = delete;
  GlObject& operator=(const GlObject&) = delete;
  GlObject(GlObject&& o) noexcept : name_(std::exchange(o.name_, 0)) {}
  GlObject& operator=(GlObject&& o) noexcept {
    if (this != &o) {
      reset();
      name_ = std::exchange(o.name_, 0);
    }
    return *this;
  }
  ~GlObject() { reset(); }

  GLuint get() const { return name_; }
  explicit operator bool() const { return name_ != 0; }
  void reset() {
    if (name_) Kind::destroy(name_);
    name_ = 0;
  }

 private:
  GLuint name_ = 0;
};

struct BufferKind {
  static void create(GLuint& n) { glGenBuffers(1, &n); }
  static void destroy(GLuint n) { glDeleteBuffers(1, &n); }
};
struct VertexArrayKind {
  static void create(GLuint& n) { glGenVertexArrays(1, &n); }
  static void destroy(GLuint n) { glDeleteVertexArrays(1, &n); }
};
struct TextureKind {
  static void create(GLuint& n) { glGenTextures(1, &n); }
  static void destroy(GLuint n) { glDeleteTextures(1, &n); }
};
struct FramebufferKind {
  static void create(GLuint& n) { glGenFramebuffers(1, &n); }
  static void destroy(GLuint n) { glDeleteFramebuffers(1, &n); }
};
struct RenderbufferKind {
  static void create(GLuint& n) { glGenRenderbuffers(1, &n); }
  static void destroy(GLuint n) { glDeleteRenderbuffers(1, &n); }
};

using Buffer = GlObject<BufferKind>;
using VertexArray = GlObject<VertexArrayKind>;
using Texture = GlObject<TextureKind>;
using Framebuffer = GlObject<FramebufferKind>;
using Renderbuffer = GlObject<RenderbufferKind>;

// Makes `o` hold a name, creating one when it holds none; returns the name.
template <class Kind>
GLuint ensure(GlObject<Kind>& o) {
  if (!o) o = GlObject<Kind>::create();
  return o.get();
}

}  // namespace tw::engine::gpu
