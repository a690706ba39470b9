#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace autoprov {

// What clearing a directory could not remove.
struct ClearOutcome {
  std::size_t not_removed = 0;
  std::string first;        // the path of the first entry that stayed
  bool unreadable = false;  // a directory could not be opened or listed
};

// What becomes of one entry below the directory being cleared.
enum class Keep {
  entry,     // it stays as it is
  contents,  // a directory that stays; its entries are judged one by one
  nothing,   // it goes, a directory with all it holds
};
// Judges an entry by its path relative to the directory being cleared
// ("MOCET/ModelA/x.xml") and whether it is a directory (a symlink never is).
using KeepRule = std::function<Keep(std::string_view relative, bool directory)>;

// Removes what `keep` says goes, below `dir`, at any number of entries:
// symlinks as links (never followed), never into a file system mounted
// inside `dir` (as "rm -rf --one-file-system"): such a mount counts as not
// removed. A missing `dir` is empty.
ClearOutcome clear_directory(const std::string& dir, const KeepRule& keep);

// What "rm -rf DIR/*" removes: every entry whose name does not begin with a dot.
ClearOutcome clear_directory(const std::string& dir);

}  // namespace autoprov
