#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

#include "base/function_ref.h"

namespace autoprov {

// The mount points below a directory, as the kernel lists them in
// /proc/self/mountinfo, relative to the directory ("images", "MOCET/M1").
// The directory is compared by its resolved path, so a TFTP root given
// through a symlink finds its mounts too.
class MountPoints {
 public:
  MountPoints() = default;  // none, and known to be none
  // Reads the list; known() is false when it cannot be read (no /proc).
  static MountPoints below(const std::string& dir);

  bool known() const { return known_; }
  bool none() const { return points_.empty(); }
  // True when `relative`, or a directory on the way to it, is a mount point
  // (one slash between names).
  bool holds(std::string_view relative) const;
  bool is_mount_point(std::string_view relative) const { return points_.count(relative) != 0; }

 private:
  bool known_ = true;
  std::set<std::string, std::less<>> points_;
};

// What clearing a directory could not remove.
struct ClearOutcome {
  std::size_t not_removed = 0;
  std::string first;        // the path of the first entry that stayed
  bool unreadable = false;  // a directory could not be opened or listed
  std::size_t removed = 0;  // entries that went
};

// What becomes of one entry below the directory being cleared.
enum class Keep {
  entry,     // it stays as it is
  contents,  // a directory that stays; its entries are judged one by one
  nothing,   // it goes, a directory with all it holds
};
// Judges an entry by its path relative to the directory being cleared
// ("MOCET/ModelA/x.xml") and whether it is a directory (a symlink never is).
using KeepRule = FunctionRef<Keep(std::string_view relative, bool directory)>;

// Removes what `keep` says goes, below `dir`, at any number of entries:
// symlinks as links (never followed), never into a file system mounted
// inside `dir` (as "rm -rf --one-file-system"), nor into or over any of
// `mounts`: such a mount point counts as not removed. A missing `dir` is
// empty.
ClearOutcome clear_directory(const std::string& dir, const KeepRule& keep, const MountPoints& mounts);
ClearOutcome clear_directory(const std::string& dir, const KeepRule& keep);

// What "rm -rf DIR/*" removes: every entry whose name does not begin with a dot.
ClearOutcome clear_directory(const std::string& dir);

}  // namespace autoprov
