#include "dispatch/console.h"

namespace autoprov {

void Console::line(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), out_);
  std::fputc('\n', out_);
}

void Console::flush() { std::fflush(out_); }

}  // namespace autoprov
