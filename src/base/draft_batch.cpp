/*
 * Packs each draft of a batch into one byte buffer as number differences and names sharing a
 * start, then unpacks them in the same order for a visitor. add codes each draft against the one
 * before it through last_draft_, last_phone_ and last_final_; for_each rebuilds the same running
 * values from zero, so it has to read the buffer from its start. clear keeps the buffer's
 * capacity, while release_memory also frees it.
 */
#include "base/draft_batch.h"

#include <algorithm>

namespace autoprov {

namespace {

// Seven bits a byte, the last byte's high bit clear: numbers under 128,
// which most of these are, take one byte.
void put_number(std::string& bytes, unsigned long long number) {
  // Low seven bits go first; 300 gives 0xAC (0x80 | 44) then 0x02.
  for (; number >= 0x80; number >>= 7) bytes += static_cast<char>(0x80 | (number & 0x7f));
  bytes += static_cast<char>(number);
}

unsigned long long take_number(const std::string& bytes, std::size_t& at) {
  unsigned long long number = 0;
  for (unsigned shift = 0;; shift += 7) {
    // Reads until a byte with its high bit clear, so `at` must start at a number add wrote.
    const auto byte = static_cast<unsigned char>(bytes[at++]);
    number |= static_cast<unsigned long long>(byte & 0x7f) << shift;
    if ((byte & 0x80) == 0) return number;
  }
}

std::size_t shared_start(const std::string& a, const std::string& b) {
  const std::size_t limit = std::min(a.size(), b.size());
  std::size_t shared = 0;
  while (shared < limit && a[shared] == b[shared]) ++shared;
  return shared;
}

// `name` as the bytes it does not share with the start of `before`.
void put_name(std::string& bytes, const std::string& name, const std::string& before) {
  const std::size_t shared = shared_start(name, before);
  put_number(bytes, shared);
  put_number(bytes, name.size() - shared);
  bytes.append(name, shared, std::string::npos);
}

void take_name(const std::string& bytes, std::size_t& at, std::string& name) {
  // The shared start is kept from the name before: "sip-a1" with 4 shared and rest "b2" gives
  // "sip-b2".
  name.resize(static_cast<std::size_t>(take_number(bytes, at)));
  const auto rest = static_cast<std::size_t>(take_number(bytes, at));
  name.append(bytes, at, rest);
  at += rest;
}

}  // namespace

void DraftBatch::add(unsigned long draft, std::size_t phone, const std::string& final, const std::string& reported) {
  // The first draft of a batch is coded against an empty name, as for_each starts from one.
  if (empty()) last_final_.clear();
  // Differences wrap around for the first draft, whose "before" is zero.
  put_number(bytes_, draft - (empty() ? 0 : last_draft_));
  put_number(bytes_, phone - (empty() ? 0 : last_phone_));
  put_name(bytes_, final, last_final_);
  const bool apart = reported != final;
  bytes_ += static_cast<char>(apart);
  if (apart) put_name(bytes_, reported, final);
  last_final_ = final;
  last_draft_ = draft;
  last_phone_ = phone;
  ++size_;
}

void DraftBatch::for_each(const Visit& visit) const {
  std::string final;
  std::string reported;
  unsigned long draft = 0;
  std::size_t phone = 0;
  std::size_t at = 0;
  for (std::size_t i = 0; i < size_; ++i) {
    draft += static_cast<unsigned long>(take_number(bytes_, at));
    phone += static_cast<std::size_t>(take_number(bytes_, at));
    take_name(bytes_, at, final);
    const bool apart = bytes_[at++] != 0;
    if (apart) {
      // Starting from the final name lets take_name keep the part the two share.
      reported = final;
      take_name(bytes_, at, reported);
    }
    visit(draft, phone, final, apart ? reported : final);
  }
}

void DraftBatch::clear() {
  bytes_.clear();
  size_ = 0;
}

void DraftBatch::release_memory() {
  clear();
  std::string().swap(bytes_);
  std::string().swap(last_final_);
}

}  // namespace autoprov
