/*
 * Appends a string to the output as a quoted JSON string, escaping quotes, backslashes and control
 * bytes.
 */
#include "tw/catalog/json_text.hpp"

namespace tw::catalog {

void append_json_text(std::string& out, std::string_view text) {
  static constexpr char HEX[] = "0123456789abcdef";
  out.push_back('"');
  for (char ch : text) {
    // Where char is signed, bytes from 0x80 up would be negative and pass the b < 0x20 test; the
    // cast prevents that.
    const auto b = static_cast<unsigned char>(ch);
    switch (b) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case 0x08: out += "\\b"; break;
      case 0x09: out += "\\t"; break;
      case 0x0A: out += "\\n"; break;
      case 0x0C: out += "\\f"; break;
      case 0x0D: out += "\\r"; break;
      default:
        if (b < 0x20) {
          out += "\\u00";
          out.push_back(HEX[b >> 4]);
          out.push_back(HEX[b & 0x0F]);
        } else {
          out.push_back(ch);  // 0x7F and multi-byte characters unchanged
        }
    }
  }
  out.push_back('"');
}

}  // namespace tw::catalog
