#pragma once

#include <cstddef>
#include <string>

#include "base/function_ref.h"

namespace autoprov {

// The drafts of one batch, in the order they joined it: a draft's number,
// its phone, its final name and the name a failure is reported under. Each
// draft is kept as a few bytes in one buffer: how far its number and its
// phone lie past the draft before, how much of its final name it shares
// with that draft's (the profiles of one family differ in their MAC) and
// the rest of the name, then its reported name the same way against its
// final name (most are the final name itself: one byte). Thousands of
// drafts take 10 to 20 bytes each.
class DraftBatch {
 public:
  void add(unsigned long draft, std::size_t phone, const std::string& final, const std::string& reported);
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void reserve(std::size_t drafts) { bytes_.reserve(drafts * 16); }

  using Visit =
      FunctionRef<void(unsigned long draft, std::size_t phone, const std::string& final, const std::string& reported)>;
  void for_each(const Visit& visit) const;
  void clear();
  void release_memory();  // empty, and its memory given back

 private:
  std::string bytes_;
  std::size_t size_ = 0;
  std::string last_final_;
  unsigned long last_draft_ = 0;
  std::size_t last_phone_ = 0;
};

}  // namespace autoprov
