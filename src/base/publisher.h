#pragma once

#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/draft_batch.h"
#include "base/files.h"
#include "base/planned_set.h"
#include "base/tree.h"

namespace autoprov {

// Brings files into the TFTP root so that a phone, fetching at any moment
// and after a power cut, finds either the previous file or the new one,
// whole. Each new file is built in the run's own directory inside the root
// (mode 0700, so no phone sees a draft, and whatever a script's sed leaves
// there goes with it). Drafts are published in batches: their bytes reach
// the storage first, then each reaches its final name with one rename. A
// file whose bytes are already there is left untouched. What the previous
// run left and this one does not plan goes last, once the new tree is on
// the storage, and only when the run finishes.
class Publisher {
 public:
  // The run's own directory, and what earlier versions left beside the
  // profiles, begin with this: a killed run's leftovers are known by it.
  static constexpr std::string_view kPrefix = ".autoprov-";
  // A batch closes after this many drafts or this long after its first.
  // Each batch costs one sync, a journal commit of some ms however few its
  // files: 10,000 changed phones in batches of 4,096 take as long as with
  // one sync for all (in batches of 1,024, 10 to 15% longer), and a batch
  // holds 10 to 20 bytes a draft (DraftBatch). A second bounds how long a
  // phone waits for its new profile during a long run.
  static constexpr std::size_t kBatchDrafts = 4096;
  static constexpr std::chrono::milliseconds kBatchTime{1000};

  // Every file and directory the publisher is given is named below the
  // root, as the phones ask for it ("MOCET/M1/x.xml").
  explicit Publisher(std::string root);  // the TFTP root, ending with '/'
  Publisher(const Publisher&) = delete;
  Publisher& operator=(const Publisher&) = delete;
  ~Publisher();

  // A new file in the run's directory that a command may fill before it
  // is published as `final`. Unless it is published, it removes itself.
  struct Draft {
    std::string final;         // below the root
    std::string temp;          // the whole path, for the command that fills it
    unsigned long number = 0;  // its name in the run's directory

    Draft() = default;
    Draft(std::string final_name, std::string temp_path, unsigned long draft_number);
    Draft(Draft&& other) noexcept;
    Draft& operator=(Draft&& other) noexcept;
    ~Draft();
    // Published: the file is the batch's now (or gone, its bytes already there).
    void release() { temp.clear(); }
  };
  // False when no draft can be made for `final`.
  bool draft(const std::string& final, Draft& draft);
  // A draft that already holds `text`; cannot_write when it could not be
  // written whole (then there is no draft), cannot_open when `final` cannot
  // be had (a mount point on its way, a directory this run needs there).
  FileWrite draft(const std::string& final, std::string_view text, Draft& draft);
  // The draft joins the batch (or is dropped when its bytes are already
  // published there). A failure found when the batch is renamed is given
  // under `reported`.
  FileWrite publish(Draft& draft, const std::string& reported);

  // `text` is to reach `final` whole, unless those bytes are already there.
  FileWrite publish(const std::string& final, std::string_view text, const std::string& reported);

  // A file every phone of a family writes alike (the 79xx dial plan): once
  // this run has its bytes at `final`, published or found there, later
  // calls cost nothing, until another file takes that name or its batch
  // fails.
  FileWrite publish_shared(const std::string& final, std::string_view text);

  // A file of this run's plan: the sweep spares it (and the directories on
  // its way) whether or not its new bytes could be published.
  void keep(const std::string& final);
  // True when a mount point stands at `path` or on its way below the root:
  // nothing is published there.
  bool blocked(const std::string& path) const;

  // Before a command makes the directory `dir` (with mkdir -p): what the
  // previous run left in its way (a file, a symlink) goes; anything this
  // run planned there stays. The directory then counts as this run's.
  void clear_way_to(const std::string& dir);

  // Whose drafts the next ones are (a phone's number in the run), so that
  // a failure found when its batch is published names its phone.
  void set_phone(std::size_t phone) { phone_ = phone; }

  // A file of a batch that did not reach its final name.
  struct Failure {
    FileWrite outcome;  // cannot_write: its bytes could not be made durable
    std::string final;
    std::string reported;
    std::size_t phone;
  };
  bool batch_due() const;
  // The batch's bytes on the storage, then its renames. When the storage
  // fails, no draft of the batch is published.
  std::vector<Failure> commit();

  // After the last batch: the renames on the storage, then the sweep, then
  // the sweep on the storage.
  struct Sweep {
    ClearOutcome left;            // what stayed that should have gone
    bool mounts_unknown = false;  // mount points cannot be listed: nothing was removed
    bool storage_failed = false;  // a sync failed: nothing stale was removed, or its removal is not durable
  };
  Sweep finish();
  // A run that does not finish: the drafts not yet in a batch and the
  // run's directory go; nothing stale does.
  void abandon();
  // Everything written so far is on the storage.
  bool sync() const;

 private:
  // One slash between names ("MOCET//x.xml" is MOCET/x.xml).
  std::string relative(const std::string& name) const;
  void keep_name(std::string_view path);  // spelt with single slashes
  std::string full(const std::string& name) const { return root_ + name; }
  // Whether `final` holds `text` already, or what else stands there.
  Found find(const std::string& final, std::string_view text) const;
  // A draft for `final`; `found` spares a look when no directory stands there.
  FileWrite make_draft(const std::string& final, std::string_view text, Draft& draft, Found found);
  bool on_the_way(const std::string& relative_path) const;
  bool make_drafts_dir();
  bool make_way_for(const std::string& final) const;
  std::string temp_path(unsigned long draft) const { return drafts_dir_ + std::to_string(draft); }
  bool place(const std::string& temp, const std::string& final) const;
  FileWrite enqueue(Draft& draft, const std::string& reported);
  const MountPoints& mounts() const;

  bool is_planned(std::string_view relative_path) const { return planned_.contains(relative_path); }

  std::string root_;
  mutable int root_fd_ = -1;  // the root's directory, opened at the first comparison
  std::string drafts_dir_;    // the run's own directory, with its final '/'; empty until the first draft
  PlannedSet planned_;        // below the root, one slash between names
  struct Shared {
    std::string name;
    std::uint64_t bytes;  // their hash
  };
  std::vector<Shared> shared_;  // one or two names at most
  void forget_shared(std::string_view name);
  std::set<std::string, std::less<>> on_the_way_;  // directories below the root (a few model directories)
  DraftBatch batch_;
  std::chrono::steady_clock::time_point batch_opened_;
  bool renamed_ = false;         // renames not yet on the storage
  bool storage_failed_ = false;  // a sync failed: nothing stale goes
  mutable bool mounts_read_ = false;
  mutable MountPoints mounts_;
  unsigned long next_ = 0;
  std::size_t phone_ = 0;
};

}  // namespace autoprov
