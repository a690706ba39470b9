#include "base/draft_batch.h"

#include <algorithm>
#include <limits>

namespace autoprov {

namespace {

constexpr std::size_t kFarOff = std::size_t{1} << 30;  // a phone makes a few drafts, never this many

std::size_t shared_start(const std::string& a, const std::string& b) {
  const std::size_t limit = std::min({a.size(), b.size(), std::size_t{std::numeric_limits<std::uint16_t>::max()}});
  std::size_t shared = 0;
  while (shared < limit && a[shared] == b[shared]) ++shared;
  return shared;
}

}  // namespace

void DraftBatch::add(unsigned long draft, std::size_t phone, const std::string& final, const std::string& reported) {
  if (entries_.empty()) {
    first_draft_ = draft;
    first_phone_ = phone;
    last_final_.clear();
  }
  const std::size_t shared = shared_start(final, last_final_);
  if (reported != final) reported_.push_back({entries_.size(), reported});
  entries_.push_back({static_cast<std::uint32_t>(draft - first_draft_),
                      static_cast<std::uint32_t>(phone - first_phone_),
                      static_cast<std::uint32_t>(final.size() - shared), static_cast<std::uint16_t>(shared)});
  names_.append(final, shared, std::string::npos);
  last_final_ = final;
}

bool DraftBatch::far_from_first(unsigned long next_draft, std::size_t next_phone) const {
  return !entries_.empty() && (next_draft - first_draft_ >= kFarOff || next_phone - first_phone_ >= kFarOff);
}

void DraftBatch::for_each(const Visit& visit) const {
  std::string final;
  std::size_t at = 0;
  auto reported = reported_.begin();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& entry = entries_[i];
    final.resize(entry.shared);
    final.append(names_, at, entry.rest);
    at += entry.rest;
    const bool apart = reported != reported_.end() && reported->entry == i;
    visit(first_draft_ + entry.draft, first_phone_ + entry.phone, final, apart ? reported->name : final);
    if (apart) ++reported;
  }
}

void DraftBatch::clear() {
  entries_.clear();
  names_.clear();
  reported_.clear();
}

void DraftBatch::release_memory() {
  std::vector<Entry>().swap(entries_);
  std::string().swap(names_);
  std::vector<Reported>().swap(reported_);
  std::string().swap(last_final_);
}

}  // namespace autoprov
