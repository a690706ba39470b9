#include "driver/progress.h"

#include <ctime>

namespace autoprov {

namespace {

long long now_ms() {
  timespec now{};
  (void)::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::string phones(std::size_t n) { return std::to_string(n) + (n == 1 ? " phone" : " phones"); }

}  // namespace

Progress::Progress(std::FILE* terminal, Console& console) : terminal_(terminal), console_(console) {
  if (terminal_) console_.on_output([](void* progress) { static_cast<Progress*>(progress)->hide(); }, this);
}

// The line is redrawn at most ten times a second while it stands: a
// terminal is slow. One that output has cleared comes back at once.
void Progress::phone(const PhoneSection& section, PhoneFate fate) {
  ++counts_[static_cast<int>(fate)];
  ++phones_;
  if (!terminal_) return;
  const long long now = now_ms();
  if (shown_ && now - last_shown_ms_ < 100) return;
  last_shown_ms_ = now;
  show(phones(phones_) + ", now " + section.name());
}

void Progress::failed_later() {
  --counts_[static_cast<int>(PhoneFate::provisioned)];
  ++counts_[static_cast<int>(PhoneFate::failed)];
}

void Progress::finish() {
  if (!terminal_) return;
  const auto count = [this](PhoneFate fate) { return std::to_string(counts_[static_cast<int>(fate)]); };
  show(phones(phones_) + ": " + count(PhoneFate::provisioned) + " provisioned, " + count(PhoneFate::switched_off) +
       " switched off, " + count(PhoneFate::refused) + " refused, " + count(PhoneFate::failed) +
       " failed; messages on standard output");
  (void)std::fputc('\n', terminal_);
  (void)std::fflush(terminal_);
  shown_ = false;
  console_.on_output(nullptr, nullptr);
}

void Progress::show(const std::string& text) {
  console_.flush();
  // Back to the start of the line, the text, the rest of the line cleared.
  (void)std::fprintf(terminal_, "\r%s\033[K", text.c_str());
  (void)std::fflush(terminal_);
  shown_ = true;
}

void Progress::hide() {
  if (!shown_) return;
  shown_ = false;
  (void)std::fputs("\r\033[K", terminal_);
  (void)std::fflush(terminal_);
}

}  // namespace autoprov
