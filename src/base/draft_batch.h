#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/function_ref.h"

namespace autoprov {

// The drafts of one batch, in the order they joined it: a draft's number,
// its phone, its final name and the name a failure is reported under. A
// final name keeps only what it does not share with the one before it (the
// profiles of one family differ in their MAC), so that thousands of drafts
// take about 16 bytes each and their names a few more.
class DraftBatch {
 public:
  void add(unsigned long draft, std::size_t phone, const std::string& final, const std::string& reported);
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void reserve(std::size_t drafts) { entries_.reserve(drafts); }
  // True when the next entries' numbers may no longer fit beside the first.
  bool far_from_first(unsigned long next_draft, std::size_t next_phone) const;

  using Visit =
      FunctionRef<void(unsigned long draft, std::size_t phone, const std::string& final, const std::string& reported)>;
  void for_each(const Visit& visit) const;
  void clear();
  void release_memory();  // empty, and its memory given back

 private:
  struct Entry {
    std::uint32_t draft;   // after the first's
    std::uint32_t phone;   // after the first's
    std::uint32_t rest;    // bytes of its final name in `names_`
    std::uint16_t shared;  // bytes at the start of its final name that the one before holds
  };
  struct Reported {  // a name reported other than the final name (rare)
    std::size_t entry;
    std::string name;
  };
  std::vector<Entry> entries_;
  std::string names_;
  std::vector<Reported> reported_;
  std::string last_final_;
  unsigned long first_draft_ = 0;
  std::size_t first_phone_ = 0;
};

}  // namespace autoprov
