/*
 * Keeps the set's hashes in a filling array until it holds kChunk of them, then sorts them and
 * packs them into a Packed chunk: a hash's top byte picks a bucket through a table of start
 * offsets, and its low six bytes fill 6-byte slots. A lookup searches the matching bucket of each
 * packed chunk, then the filling array, by binary search once seal has sorted it and linearly
 * otherwise.
 */
#include "base/planned_set.h"

#include <algorithm>
#include <cstring>

namespace autoprov {

namespace {

constexpr std::size_t kBuckets = 256;  // one for each value of a hash's first byte
constexpr std::size_t kStoredBytes = 6;
constexpr std::uint64_t kRestMask = 0xFFFFFFFFFFFFULL;  // the bytes stored

// The 56 bits a set keeps of a name's hash.
std::uint64_t kept_hash(std::string_view name) { return name_hash(name) >> 8; }

// A kept hash has 56 bits, so its top 8 bits pick the bucket: 0x12345678ABCDEF lands in bucket
// 0x12, and 0x345678ABCDEF is what gets stored.
std::size_t bucket_of(std::uint64_t kept) { return kept >> 48; }

}  // namespace

struct PlannedSet::Packed {
  static_assert(kChunk <= 0xFFFF, "a bucket's start is a 16-bit place in its chunk");
  // There is one entry more than buckets, so bucket b spans the slots from starts[b] up to
  // starts[b + 1]; starts[256] is always kChunk.
  std::uint16_t starts[kBuckets + 1];
  unsigned char stored[kChunk * kStoredBytes];

  // `sorted` must hold kChunk hashes in ascending order, which keeps each bucket's hashes next to
  // each other.
  void pack(const std::uint64_t* sorted) {
    std::size_t i = 0;
    for (std::size_t bucket = 0; bucket <= kBuckets; ++bucket) {
      while (i < kChunk && bucket_of(sorted[i]) < bucket) ++i;
      starts[bucket] = static_cast<std::uint16_t>(i);
    }
    for (i = 0; i < kChunk; ++i) store_rest(sorted[i], stored + i * kStoredBytes);
  }

  // A bucket holds about 16 hashes: they are compared in turn.
  bool holds(std::uint64_t kept) const {
    const std::uint64_t rest = kept & kRestMask;
    const std::size_t bucket = bucket_of(kept);
    for (std::size_t i = starts[bucket]; i < starts[bucket + 1]; ++i)
      if (load_rest(stored + i * kStoredBytes) == rest) return true;
    return false;
  }

  // Four bytes and two, as this machine holds them: stored and loaded alike.
  static void store_rest(std::uint64_t kept, unsigned char* at) {
    const auto low = static_cast<std::uint32_t>(kept);
    const auto high = static_cast<std::uint16_t>(kept >> 32);
    std::memcpy(at, &low, sizeof low);
    std::memcpy(at + sizeof low, &high, sizeof high);
  }

  static std::uint64_t load_rest(const unsigned char* at) {
    std::uint32_t low = 0;
    std::uint16_t high = 0;
    std::memcpy(&low, at, sizeof low);
    std::memcpy(&high, at + sizeof low, sizeof high);
    return std::uint64_t{high} << 32 | low;
  }
};

std::uint64_t name_hash(std::string_view name) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ULL;
  return hash;
}

PlannedSet::PlannedSet() = default;
PlannedSet::~PlannedSet() = default;

void PlannedSet::add(std::string_view name) {
  if (!filling_) filling_ = std::make_unique<std::uint64_t[]>(kChunk);
  filling_[filled_++] = kept_hash(name);
  // A new hash may break the order that seal made, so lookups scan linearly again.
  sealed_ = false;
  if (filled_ < kChunk) return;
  std::sort(filling_.get(), filling_.get() + kChunk);
  auto chunk = std::make_unique<Packed>();
  chunk->pack(filling_.get());
  packed_.push_back(std::move(chunk));
  filled_ = 0;
}

bool PlannedSet::contains(std::string_view name) const {
  const std::uint64_t kept = kept_hash(name);
  for (const auto& chunk : packed_)
    if (chunk->holds(kept)) return true;
  const std::uint64_t* filling = filling_.get();
  if (sealed_) return std::binary_search(filling, filling + filled_, kept);
  return std::find(filling, filling + filled_, kept) != filling + filled_;
}

void PlannedSet::seal() {
  if (!sealed_) std::sort(filling_.get(), filling_.get() + filled_);
  sealed_ = true;
}

}  // namespace autoprov
