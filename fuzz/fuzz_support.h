/*
 * Gives each fuzzer one private directory tree, made on first use and kept for the process, and
 * writes each input's bytes into a file there for the code under test to read.
 */
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace autoprov::fuzz {

// A private tree below the fuzzer's working directory, made once per process.
inline const std::string& tree_root() {
  static const std::string root = [] {
    char pattern[] = "fuzz-tree.XXXXXX";
    if (!::mkdtemp(pattern)) std::abort();
    char resolved[4096];
    if (!::realpath(pattern, resolved)) std::abort();
    const std::string r = resolved;
    for (const char* dir : {"/etc", "/etc/asterisk", "/srv", "/srv/tftpboot", "/tmp"})
      if (::mkdir((r + dir).c_str(), 0755) != 0) std::abort();
    return r;
  }();
  return root;
}

inline void write_input(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  // An empty input leaves an empty file, the "wb" open having truncated it.
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

}  // namespace autoprov::fuzz
