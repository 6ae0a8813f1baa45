#include "shared_library.hpp"

#include <windows.h>

#include <system_error>

namespace tw::engine::sdl {

// The DLLs ship in the program's own folder.
LibraryNames library_names() { return {"SDL2.dll", "SDL2_mixer.dll", "libvorbisfile.dll"}; }

namespace {

// The program's folder, with its trailing separator; empty when unknown.
std::wstring program_folder() {
  std::wstring buf(32768, L'\0');
  const DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
  if (n == 0 || n >= buf.size()) return {};
  buf.resize(n);
  const auto slash = buf.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : buf.substr(0, slash + 1);
}

std::wstring widen(const char* ascii) {
  std::wstring out;
  for (const char* c = ascii; *c != '\0'; ++c) out += static_cast<wchar_t>(*c);
  return out;
}

}  // namespace

tw::Result<void*, std::string> open_shared_library(const char* file) {
  // By full path, and the libraries it needs in turn from the same folder:
  // never from the working folder or the search path.
  const std::wstring path = program_folder() + widen(file);
  HMODULE lib = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (lib == nullptr) {
    return tw::unexpected(std::string(file) + ": " +
                          std::system_category().message(static_cast<int>(::GetLastError())));
  }
  return reinterpret_cast<void*>(lib);
}

void* find_in_library(void* library, const char* name) {
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
}

}  // namespace tw::engine::sdl
