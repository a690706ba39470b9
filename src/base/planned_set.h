#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace autoprov {

// The names a run plans, kept as 64-bit hashes: 8 bytes a name however long
// it is. They fill fixed chunks, each sorted once it is full, so memory
// grows in steps of one chunk and never holds a copy of itself while it
// grows. (Two names of one hash would keep a stale file; with 2^64 values
// that does not happen.)
class PlannedSet {
 public:
  static constexpr std::size_t kChunk = 4096;  // names a chunk: 32 KB

  void add(std::string_view name);
  bool contains(std::string_view name) const;
  // The last chunk sorted too: called once nothing more is added, before
  // many lookups.
  void seal();

 private:
  std::vector<std::unique_ptr<std::uint64_t[]>> chunks_;
  std::size_t size_ = 0;
  bool sealed_ = false;
};

// FNV-1a: quick, and spread well enough for names of files.
std::uint64_t name_hash(std::string_view name);

}  // namespace autoprov
