#include "dispatch/console.h"

namespace autoprov {

void Console::line(std::string_view text) {
  // Standard output that cannot be written has nowhere to be reported.
  (void)std::fwrite(text.data(), 1, text.size(), out_);
  (void)std::fputc('\n', out_);
}

void Console::flush() { (void)std::fflush(out_); }

}  // namespace autoprov
