#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace autoprov {

// The names a run plans, kept as 56-bit hashes: about 6 bytes a name however
// long it is. New names fill one chunk of whole hashes; once full it is
// sorted and packed: the first byte of each hash becomes the index of where
// its bucket starts, the next six are stored. So memory grows in steps of one
// chunk, never holds a copy of itself while it grows, and a lookup searches
// a bucket of about 16 hashes in each chunk. (Two names of one hash would
// keep a stale file; at 100,000 names against as many stale ones the chance
// is about one in ten million.)
class PlannedSet {
 public:
  static constexpr std::size_t kChunk = 4096;  // names a chunk: 25 KB packed
  struct Packed;

  PlannedSet();
  ~PlannedSet();

  void add(std::string_view name);
  bool contains(std::string_view name) const;
  // The filling chunk sorted too: called once nothing more is added, before
  // many lookups.
  void seal();

 private:
  std::vector<std::unique_ptr<Packed>> packed_;
  std::unique_ptr<std::uint64_t[]> filling_;
  std::size_t filled_ = 0;
  bool sealed_ = false;
};

// FNV-1a: quick, and spread well enough for names of files.
std::uint64_t name_hash(std::string_view name);

}  // namespace autoprov
