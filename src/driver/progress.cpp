#include "driver/progress.h"

#include <ctime>

namespace autoprov {

namespace {

long long now_ms() {
  timespec now{};
  (void)::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

Progress::Progress(std::FILE* terminal) : terminal_(terminal) {}

// The line is redrawn at most ten times a second: a terminal is slow.
void Progress::phone(const PhoneSection& section, PhoneFate fate) {
  ++counts_[static_cast<int>(fate)];
  ++phones_;
  if (!terminal_) return;
  const long long now = now_ms();
  if (now - last_shown_ms_ < 100) return;
  last_shown_ms_ = now;
  show(std::to_string(phones_) + " phones, now " + section.name());
}

void Progress::finish() {
  if (!terminal_) return;
  show(std::to_string(phones_) + " phones: " + std::to_string(counts_[static_cast<int>(PhoneFate::provisioned)]) +
       " provisioned, " + std::to_string(counts_[static_cast<int>(PhoneFate::switched_off)]) + " switched off, " +
       std::to_string(counts_[static_cast<int>(PhoneFate::refused)]) + " refused, " +
       std::to_string(counts_[static_cast<int>(PhoneFate::failed)]) + " failed; messages on standard output");
  (void)std::fputc('\n', terminal_);
  (void)std::fflush(terminal_);
}

void Progress::show(const std::string& text) {
  // Back to the start of the line, the text, the rest of the line cleared.
  (void)std::fprintf(terminal_, "\r%s\033[K", text.c_str());
  (void)std::fflush(terminal_);
}

}  // namespace autoprov
