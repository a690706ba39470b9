#pragma once

#include <cstdio>
#include <string_view>

namespace autoprov {

// Standard output of the run: messages, release notes, and (relayed by the
// shell) the output of the commands, in the order it happens even when the
// output is a file or a pipe. Output that nobody can take (a reader that
// has gone, a closed or full descriptor) is dropped from then on; the run
// goes on as if it had been read.
class Console {
 public:
  explicit Console(std::FILE* out) : out_(out) {}

  void line(std::string_view text);
  // Bytes as a command wrote them.
  void raw(std::string_view bytes);
  void flush();

  // Told before anything reaches standard output or standard error (the
  // tool's lines, a command's output), so that a progress line drawn on a
  // terminal can get out of the way first.
  // No hook: null.
  void on_output(void (*hook)(void* context), void* context) {
    hook_ = hook;
    hook_context_ = context;
  }
  void notify_output() {
    if (hook_) hook_(hook_context_);
  }

 private:
  void drop_if_broken();
  std::FILE* out_;
  void (*hook_)(void*) = nullptr;
  void* hook_context_ = nullptr;
};

// Points descriptor `fd` at /dev/null, so that whatever the tool or its
// commands write there afterwards goes nowhere instead of failing.
void discard_output(int fd);

}  // namespace autoprov
