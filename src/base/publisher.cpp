#include "base/publisher.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "base/text.h"

namespace autoprov {

namespace {

std::string_view last_component(std::string_view path) { return path.substr(path.rfind('/') + 1); }

bool has_prefix(std::string_view name, std::string_view prefix) { return name.substr(0, prefix.size()) == prefix; }

// Everything below `dir` and `dir` itself go (never into a mount).
void remove_tree(const std::string& dir) {
  (void)clear_directory(dir, [](std::string_view, bool) { return Keep::nothing; });
  (void)::rmdir(dir.c_str());
}

}  // namespace

Publisher::Publisher(std::string root) : root_(std::move(root)) {}

Publisher::Draft::Draft(std::string final_name, std::string temp_path, unsigned long draft_number)
    : final(std::move(final_name)), temp(std::move(temp_path)), number(draft_number) {}

Publisher::Draft::Draft(Draft&& other) noexcept
    : final(std::move(other.final)), temp(std::exchange(other.temp, {})), number(other.number) {}

Publisher::Draft& Publisher::Draft::operator=(Draft&& other) noexcept {
  if (this != &other) {
    if (!temp.empty()) (void)::unlink(temp.c_str());
    final = std::move(other.final);
    temp = std::exchange(other.temp, {});
    number = other.number;
  }
  return *this;
}

// A draft that cannot be unlinked here goes with the run's directory when
// the run finishes or stops; it is never published either way.
Publisher::Draft::~Draft() {
  if (!temp.empty()) (void)::unlink(temp.c_str());
}

Publisher::~Publisher() {
  abandon();
  if (root_fd_ >= 0) (void)::close(root_fd_);
}

std::string Publisher::relative(const std::string& name) const { return single_slashes(name); }

// Looked up from the root's directory: a short walk for the kernel, and no
// path to build.
Found Publisher::find(const std::string& final, std::string_view text) const {
  if (root_fd_ < 0) root_fd_ = ::open(root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (root_fd_ < 0) return find_file_at(AT_FDCWD, full(final).c_str(), text);
  return find_file_at(root_fd_, final.c_str(), text);
}

const MountPoints& Publisher::mounts() const {
  if (!mounts_read_) mounts_ = MountPoints::below(root_);
  mounts_read_ = true;
  return mounts_;
}

bool Publisher::blocked(const std::string& path) const { return !mounts().none() && mounts().holds(relative(path)); }

bool Publisher::on_the_way(const std::string& relative_path) const { return on_the_way_.count(relative_path) != 0; }

FileWrite Publisher::publish_shared(const std::string& final, std::string_view text) {
  const std::uint64_t bytes = name_hash(text);
  for (const Shared& shared : shared_)
    if (shared.name == final && shared.bytes == bytes) return FileWrite::written;
  const FileWrite written = publish(final, text, final);
  if (written == FileWrite::written) shared_.push_back({final, bytes});
  return written;
}

void Publisher::forget_shared(std::string_view name) {
  shared_.erase(std::remove_if(shared_.begin(), shared_.end(), [name](const Shared& s) { return s.name == name; }),
                shared_.end());
}

void Publisher::keep(const std::string& final) {
  if (!shared_.empty()) forget_shared(final);  // another file may take a shared file's name
  if (!has_single_slashes(final)) {
    keep_name(single_slashes(final));
    return;
  }
  keep_name(final);
}

void Publisher::keep_name(std::string_view path) {
  planned_.add(path);
  for (std::size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', slash + 1)) {
    const std::string_view dir = path.substr(0, slash);
    if (on_the_way_.find(dir) == on_the_way_.end()) on_the_way_.emplace(dir);
  }
}

// The run's drafts live together, where no phone can fetch them, on the
// file system of the profiles, so that a rename publishes them.
bool Publisher::make_drafts_dir() {
  if (!drafts_dir_.empty()) return true;
  std::string dir = root_ + std::string(kPrefix) + "XXXXXX";
  if (::mkdtemp(dir.data()) == nullptr) return false;
  drafts_dir_ = dir + "/";
  return true;
}

FileWrite Publisher::draft(const std::string& final, std::string_view text, Draft& draft) {
  return make_draft(final, text, draft, Found::maybe_directory);
}

FileWrite Publisher::make_draft(const std::string& final, std::string_view text, Draft& draft, Found found) {
  if (blocked(final)) return FileWrite::cannot_open;
  // A directory this run needs stands where the file goes: it stays, and
  // the commands that would fill the draft need not run.
  struct stat st {};
  if (found != Found::no_directory && ::lstat(full(final).c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
      on_the_way(relative(final)))
    return FileWrite::cannot_open;
  if (!make_drafts_dir()) return FileWrite::cannot_open;
  draft = Draft(final, temp_path(next_), next_);
  ++next_;
  const FileWrite written = write_new_file(draft.temp, text);
  if (written != FileWrite::written) draft = Draft();
  return written;
}

bool Publisher::draft(const std::string& final, Draft& draft) {
  return this->draft(final, "", draft) == FileWrite::written;
}

FileWrite Publisher::enqueue(Draft& draft, const std::string& reported) {
  if (batch_.empty()) {
    batch_opened_ = std::chrono::steady_clock::now();
    batch_.reserve(kBatchDrafts);  // once, never grown by doubling
  }
  batch_.add(draft.number, phone_, draft.final, reported);
  keep(draft.final);
  draft.release();
  return FileWrite::written;
}

FileWrite Publisher::publish(Draft& draft, const std::string& reported) {
  std::string text;
  if (read_whole_file(draft.temp, text) && find(draft.final, text) == Found::same_bytes) {
    keep(draft.final);
    draft = Draft();  // the same bytes are there: the phone keeps them
    return FileWrite::written;
  }
  return enqueue(draft, reported);
}

FileWrite Publisher::publish(const std::string& final, std::string_view text, const std::string& reported) {
  if (blocked(final)) return FileWrite::cannot_open;
  const Found found = find(final, text);
  if (found == Found::same_bytes) {
    keep(final);
    return FileWrite::written;
  }
  Draft draft;
  const FileWrite written = make_draft(final, text, draft, found);
  return written == FileWrite::written ? enqueue(draft, reported) : written;
}

void Publisher::clear_way_to(const std::string& dir) {
  const std::string path = relative(dir);
  for (std::size_t end = path.find('/');; end = path.find('/', end + 1)) {
    const std::string step = path.substr(0, end);
    const std::string full = root_ + step;
    struct stat st {};
    if (!mounts().is_mount_point(step) && !is_planned(step) && !on_the_way(step) && ::lstat(full.c_str(), &st) == 0 &&
        !S_ISDIR(st.st_mode))
      (void)::unlink(full.c_str());
    if (!is_planned(step)) on_the_way_.insert(step);
    if (end == std::string::npos) return;
  }
}

bool Publisher::batch_due() const {
  return batch_.size() >= kBatchDrafts ||
         (!batch_.empty() && std::chrono::steady_clock::now() - batch_opened_ >= kBatchTime);
}

// A directory the previous run left where a file goes is taken away; one
// this run needs, or a mount point, stays.
bool Publisher::make_way_for(const std::string& final) const {
  struct stat st {};
  const std::string path = relative(final);
  const std::string at = full(final);
  if (::lstat(at.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || on_the_way(path) || !mounts().known() ||
      mounts().holds(path))
    return false;
  (void)clear_directory(at, [](std::string_view, bool) { return Keep::nothing; });
  return ::rmdir(at.c_str()) == 0;
}

// rename() replaces a file or a symlink at the final path without
// following it; a directory the previous run left there goes first.
bool Publisher::place(const std::string& temp, const std::string& final) const {
  const std::string at = full(final);
  if (::rename(temp.c_str(), at.c_str()) == 0) return true;
  return make_way_for(final) && ::rename(temp.c_str(), at.c_str()) == 0;
}

std::vector<Publisher::Failure> Publisher::commit() {
  std::vector<Failure> failures;
  if (batch_.empty()) return failures;
  // The bytes first: a name never points at data the storage does not hold.
  const bool durable = sync();
  storage_failed_ = storage_failed_ || !durable;
  batch_.for_each([&](unsigned long draft, std::size_t phone, const std::string& final, const std::string& reported) {
    const std::string temp = temp_path(draft);
    if (durable && place(temp, final)) return;
    (void)::unlink(temp.c_str());
    forget_shared(final);
    failures.push_back({durable ? FileWrite::cannot_open : FileWrite::cannot_write, final, reported, phone});
  });
  renamed_ = renamed_ || durable;
  batch_.clear();
  return failures;
}

Publisher::Sweep Publisher::finish() {
  Sweep sweep;
  // The last batch is committed: the sweep's directory listings take its memory.
  if (batch_.empty()) batch_.release_memory();
  // Storage that failed once is not trusted to take the sweep.
  if (storage_failed_ || (renamed_ && !sync())) {
    sweep.storage_failed = true;
    abandon();
    return sweep;
  }
  renamed_ = false;
  if (!mounts().known()) {
    sweep.mounts_unknown = true;
    return sweep;
  }
  // What "rm -rf ROOT//*" removes, less what this run plans and the
  // directories on its way; a killed run's drafts (and this run's emptied
  // directory) go wherever they are.
  planned_.seal();
  sweep.left = clear_directory(
      root_,
      [this](std::string_view relative, bool directory) {
        if (is_planned(relative)) return Keep::entry;
        if (directory && on_the_way_.find(relative) != on_the_way_.end()) return Keep::contents;
        if (has_prefix(last_component(relative), kPrefix)) return Keep::nothing;
        if (relative.find('/') == std::string_view::npos && relative.front() == '.') return Keep::entry;
        return Keep::nothing;
      },
      mounts());
  drafts_dir_.clear();
  if (sweep.left.removed > 0 && !sync()) sweep.storage_failed = true;
  return sweep;
}

void Publisher::abandon() {
  batch_.clear();  // its drafts go with the directory
  if (drafts_dir_.empty()) return;
  remove_tree(drafts_dir_);
  drafts_dir_.clear();
}

bool Publisher::sync() const {
  const int fd = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::syncfs(fd) == 0;
  (void)::close(fd);
  return synced;
}

}  // namespace autoprov
