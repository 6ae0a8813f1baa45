// PNG and JPEG decoding through stb_image (compiled here, once for the engine).

#include <climits>
#include <cstring>

#include "tw/engine/image/image.hpp"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STB_IMAGE_STATIC
// Must be defined before the include. It caps each side inside stb_image, so a larger max_side
// cannot raise the limit.
#define STBI_MAX_DIMENSIONS 16384
// A system header: the compiler keeps our warnings out of it.
#include <stb/stb_image.h>

namespace tw::engine {

// Returns level 0 as four 8-bit channels, whatever the file stores. The srgb flag only selects the
// format tag; the decoded bytes are the same either way.
tw::Result<Image, std::string> decode_image(std::span<const std::uint8_t> bytes, bool srgb, const std::string& what,
                                            std::uint32_t max_side) {
  // stb_image takes the length as an int, so a longer buffer could not be passed on intact.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return tw::unexpected(what + ": the image file is too large");
  int w = 0, h = 0, channels = 0;
  // Reads just the header, so an oversized picture is refused before its pixels are decoded. If
  // the header cannot be read, control falls through to the load below, which supplies the failure
  // reason.
  if (stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels) != 0 &&
      (static_cast<std::uint64_t>(w) > max_side || static_cast<std::uint64_t>(h) > max_side)) {
    return tw::unexpected(what + ": the image is " + std::to_string(w) + " x " + std::to_string(h) +
                          " pixels, at most " + std::to_string(max_side) + " x " + std::to_string(max_side) +
                          " is accepted");
  }
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!pixels) {
    const char* reason = stbi_failure_reason();
    return tw::unexpected(what + ": cannot decode the image (" + (reason ? reason : "unknown reason") + ")");
  }
  Image img;
  img.width = static_cast<std::uint32_t>(w);
  img.height = static_cast<std::uint32_t>(h);
  img.format = srgb ? ImageFormat::Rgba8UnormSrgb : ImageFormat::Rgba8Unorm;
  img.data.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(pixels);
  return img;
}

}  // namespace tw::engine
