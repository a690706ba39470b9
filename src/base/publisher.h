#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/files.h"
#include "base/tree.h"

namespace autoprov {

// Brings files into the TFTP root so that a phone, fetching at any moment,
// finds either the previous file or the new one, whole: each file is built
// under a temporary name in its final directory and reaches its final name
// with one rename. A file whose bytes are already there is left untouched.
// What the previous run left and this one does not publish goes last, and
// only when the run finishes.
class Publisher {
 public:
  // Temporary names begin with this, so a killed run's leftovers are known.
  static constexpr std::string_view kPrefix = ".autoprov-";

  explicit Publisher(std::string root);  // the TFTP root, ending with '/'

  // A temporary file beside its final path, new and empty, that a command
  // may fill before it is published.
  struct Draft {
    std::string final;
    std::string temp;
  };
  // False when no temporary file can be made there.
  bool draft(const std::string& final, Draft& draft);
  // A draft that already holds `text`; cannot_write when it could not be
  // written whole (then there is no draft).
  FileWrite draft(const std::string& final, std::string_view text, Draft& draft);
  // The draft's bytes reach its final path (or are dropped when the same
  // bytes are already published there). cannot_open when the final path
  // is held by something this run made itself, or the rename fails.
  FileWrite publish(const Draft& draft);
  void discard(const Draft& draft);

  // `text` reaches `final` whole, unless those bytes are already there.
  FileWrite publish(const std::string& final, std::string_view text);

  // Before a command makes the directory `dir` (with mkdir -p): what the
  // previous run left in its way (a file, a symlink) goes; anything this
  // run published there stays. The directory then counts as this run's.
  void clear_way_to(const std::string& dir);

  // What a killed run left: temporary files of the tool's own.
  ClearOutcome remove_leftovers() const;
  // What "rm -rf ROOT//*" removes that this run did not publish and that
  // is no directory on the way to what it published.
  ClearOutcome remove_stale() const;
  // The drafts still open, when the run is stopped.
  void discard_drafts();
  // What was published is on the storage.
  void sync() const;

 private:
  // Below the root, one slash between names ("MOCET//x.xml" is MOCET/x.xml).
  std::string relative(const std::string& path) const;
  bool ours(const std::string& relative_path) const;
  void record(const std::string& final);
  bool make_way_for(const std::string& final);
  std::string temp_name(const std::string& final);
  FileWrite create(const std::string& final, std::string_view text, Draft& draft);
  FileWrite place(const Draft& draft);

  // What this run published is kept as 64-bit hashes of the paths below the
  // root: 8 bytes a file, however long its name, so memory stays small for
  // any number of phones. (Two paths of one hash would keep a stale file;
  // with 2^64 values that does not happen.)
  bool is_published(std::string_view relative_path) const;

  std::string root_;
  mutable std::vector<std::uint64_t> published_;  // sorted when `sorted_`
  mutable bool sorted_ = true;
  std::set<std::string, std::less<>> on_the_way_;  // directories below the root (a few model directories)
  std::set<std::string> drafts_;                   // temporary files not yet published
  unsigned long next_ = 0;
};

}  // namespace autoprov
