/*
 * Copies the text while swapping each @TFTP@, @ETC@ or @TMP@ for its path below the root; with an
 * empty root, "@ETC@a" becomes "/etc/a".
 */
#include "base/paths.h"

namespace autoprov {

std::string Paths::expand(std::string_view text) const {
  struct Marker {
    std::string_view name;
    std::string path;
  };
  const Marker markers[] = {{"@TFTP@", tftp_root()}, {"@ETC@", etc("")}, {"@TMP@", tmp("")}};
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    bool replaced = false;
    for (const Marker& m : markers) {
      // A marker cut short at the text's end does not match.
      if (text.compare(pos, m.name.size(), m.name) == 0) {
        out += m.path;
        pos += m.name.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[pos++];
  }
  return out;
}

}  // namespace autoprov
