#pragma once
// Small OpenGL helpers: shader programs and owned GL object names.

#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace tw::engine::gl {

// Compiles and links; on failure returns 0 and sets `error` to the driver's log.
GLuint build_program(const char* vertex, const char* fragment, std::string* error);

// Uniform locations looked up once per name.
class Program {
 public:
  Program() = default;
  explicit Program(GLuint id) : id_(id) {}
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  Program(Program&& o) noexcept : id_(o.id_), locations_(std::move(o.locations_)) { o.id_ = 0; }
  Program& operator=(Program&& o) noexcept {
    std::swap(id_, o.id_);
    std::swap(locations_, o.locations_);
    return *this;
  }
  ~Program() {
    if (id_) glDeleteProgram(id_);
  }
  GLuint id() const { return id_; }
  GLint loc(const char* name) {
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    GLint l = glGetUniformLocation(id_, name);
    locations_.emplace(name, l);
    return l;
  }

 private:
  GLuint id_ = 0;
  std::unordered_map<std::string, GLint> locations_;
};

inline const void* offset_ptr(std::size_t bytes) {
  return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes));
}

}  // namespace tw::engine::gl
