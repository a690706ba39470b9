#include "base/planned_set.h"

#include <algorithm>

namespace autoprov {

std::uint64_t name_hash(std::string_view name) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ULL;
  return hash;
}

void PlannedSet::add(std::string_view name) {
  const std::size_t at = size_ % kChunk;
  if (at == 0) chunks_.push_back(std::make_unique<std::uint64_t[]>(kChunk));
  std::uint64_t* chunk = chunks_.back().get();
  chunk[at] = name_hash(name);
  ++size_;
  sealed_ = false;
  if (at + 1 == kChunk) std::sort(chunk, chunk + kChunk);
}

bool PlannedSet::contains(std::string_view name) const {
  const std::uint64_t hash = name_hash(name);
  const std::size_t filling = size_ % kChunk;  // names in the last chunk when it is not full
  const std::size_t full = chunks_.size() - (filling != 0 ? 1 : 0);
  for (std::size_t i = 0; i < full; ++i)
    if (std::binary_search(chunks_[i].get(), chunks_[i].get() + kChunk, hash)) return true;
  if (filling == 0) return false;
  const std::uint64_t* last = chunks_.back().get();
  if (sealed_) return std::binary_search(last, last + filling, hash);
  return std::find(last, last + filling, hash) != last + filling;
}

void PlannedSet::seal() {
  const std::size_t filling = size_ % kChunk;
  if (filling != 0 && !sealed_) std::sort(chunks_.back().get(), chunks_.back().get() + filling);
  sealed_ = true;
}

}  // namespace autoprov
