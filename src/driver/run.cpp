#include "driver/run.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "base/files.h"
#include "base/line_reader.h"
#include "base/publisher.h"
#include "base/stop.h"
#include "base/text.h"
#include "base/tree.h"
#include "dispatch/auto_phone_config.h"
#include "driver/progress.h"
#include "inventory/phone_list.h"
#include "profiles/kit/conventions.h"

namespace autoprov {

namespace {
const char* const kReleaseNotes[] = {
    "Changed in 2014.04.17 v1.2",
    "Changed in 2014.06.25 v1.3,support:talvo/dlink/grandstream/yealink/escene/planet/akuvox",
    "Changed in 2014.08.25 v1.4,changed for yealink new cfg",
    "Changed in 2014.08.25 v1.5,support:mocet/cisco",
    "Changed in 2014.10.14 v1.6,support:hanlong",
    "changed in 2015 01.22 v1.7,voxpanel supported.",
    "changed in 2015 03.13 v1.8,Fanvil manufacturer supported.",
    "changed in 2015.12.01 v2.1.3,add new type phones for Cisco and Yealink.",
    "changed in 2016 11.23 v2.1.6,sync pbx timezone for talvo phones.other manufacture phones default use UTC-8.",
};
}  // namespace

void print_release_notes(Console& console) {
  for (const char* note : kReleaseNotes) console.line(note);
}

namespace {

// Says in one line what stayed that should have gone.
void report_left(const std::string& dir, const ClearOutcome& outcome, Console& console) {
  if (outcome.unreadable) console.line("cannot clear " + dir + " directory,please check.");
  const std::string first = c_escaped(outcome.first);
  if (outcome.not_removed == 1) console.line("cannot remove " + first + " file,please check.");
  if (outcome.not_removed > 1)
    console.line("cannot remove " + first + " and " + std::to_string(outcome.not_removed - 1) +
                 " more files,please check.");
}

void tell_stderr(const std::string& line) { (void)std::fprintf(stderr, "autoprov: %s\n", line.c_str()); }

// One run at a time, and no run without the lock: two runs publishing at
// once would leave profiles of neither. Waiting is said only where a person
// is looking. False when the lock cannot be taken or the run is stopped
// while it waits.
bool take_run_lock(RunLock& lock, const std::string& path, Console& console) {
  const auto waiting = [&] {
    if (::isatty(STDERR_FILENO)) tell_stderr("waiting for " + path + ": another run holds it");
    return true;
  };
  if (lock.take(waiting, [] { return stop_signal() == 0; })) return true;
  if (stop_signal() != 0) return false;
  const std::string dir = path.substr(0, path.rfind('/') + 1);
  console.line("cannot take the run lock " + path + " (" + std::strerror(lock.error()) + "),nothing changed; make " +
               dir + " writable and remove what stands at " + path + ", then run again.");
  return false;
}

// What a run killed midway (SIGKILL, a power cut) left under /etc: its
// scripts. Its drafts in the TFTP root go with the stale entries.
void prepare_tftp_root(const Paths& paths) {
  // A TFTP root that is not there is made, as the package's install does.
  (void)make_directories(paths.tftp_root());
  remove_leftover_scripts(paths);
}

const char* signal_name(int signal) {
  switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "SIGTERM";
  }
}

// A run asked to stop keeps what it has not replaced: nothing stale goes,
// no draft stays.
int stopped(Console& console) {
  console.line(std::string("Interrupted by ") + signal_name(stop_signal()) +
               ": profiles written so far are in place, the other phones keep their previous ones; nothing was "
               "removed.");
  console.flush();
  return 128 + stop_signal();
}

bool finish_tftp_root(const Paths& paths, Publisher& publisher, Console& console) {
  const Publisher::Sweep sweep = publisher.finish();
  if (sweep.mounts_unknown)
    console.line("cannot list the mount points below " + paths.tftp_root() +
                 " (no /proc/self/mountinfo), nothing stale was removed.");
  report_left(paths.tftp_root(), sweep.left, console);
  if (sweep.storage_failed) console.line("cannot sync " + paths.tftp_root() + " directory,please check.");
  return !sweep.storage_failed;
}

// The PBX's settings; false (with the line that says why) when profiles
// made from them would be worse than the ones the phones have now.
bool read_pbx(const Paths& paths, Console& console, const AddressLookup& lookup, PbxSettings& pbx) {
  const SipPort port = read_sip_port(paths.sip_conf(), console);
  if (!port.fits) {
    console.line("The SIP port in " + paths.sip_conf() + " is longer than " + std::to_string(kMaxPortText) +
                 " characters, nothing changed; correct its udpbindaddr line.");
    return false;
  }
  pbx.sipport = port.text;
  const LanAddress lan = read_lan_address(paths.udhcpd_conf(), console, lookup);
  if (!lan.address) {
    // Profiles pointing at no server: leave the TFTP root alone.
    console.line("cannot get the IPv4 address of interface " + lan.interface_name + ",please check.");
    return false;
  }
  pbx.IP = *lan.address;
  return true;
}

std::string not_open_line(const Paths& paths) { return "File: " + paths.phones_conf() + " is not open ,fail."; }

// The phone list open, and a TFTP root that can take profiles.
bool ready_to_provision(const Paths& paths, const LineReader& phone_list, Console& console) {
  if (!phone_list.is_open()) {
    console.line(not_open_line(paths));
    return false;
  }
  if (exists_but_not_directory(paths.tftp_root())) {
    console.line("The TFTP root " + paths.tftp_root() +
                 " is no directory, nothing changed; remove what stands there and make it a directory.");
    return false;
  }
  return true;
}

// Every phone of the list, in its order, each publishing with the next
// batch. Nothing is taken away until the list has been read to its end:
// the phones not reached keep their profiles.
class PhonePass {
 public:
  PhonePass(const Paths& paths, const PbxSettings& pbx, Console& console, Shell& shell)
      : paths_(paths),
        publisher_(paths.tftp_root()),
        context_{paths, pbx, console, shell, publisher_},
        progress_(::isatty(STDERR_FILENO) ? stderr : nullptr, console) {}

  // False when the list could not be read to its end.
  bool walk(LineReader& phone_list) {
    PhoneListWalk walk;
    try {
      walk = walk_phone_list(phone_list, [this](const PhoneSection& section) {
        provision(section);
        return stop_signal() == 0;
      });
    } catch (const std::bad_alloc&) {
      walk.read_failed = true;  // a list that cannot be held is not read whole
    }
    // What the phones handled so far were given is published in any case.
    publish_batch();
    progress_.finish();
    if (stop_signal() != 0 || walk.read_failed) {
      publisher_.abandon();
      // The exit status says the run did not finish whatever this sync gives.
      (void)publisher_.sync();
    }
    return !walk.read_failed;
  }

  // The new tree on the storage, then the stale entries removed: false when
  // the storage failed.
  bool finish() {
    if (handled_ == 0) prepare_tftp_root(paths_);
    return finish_tftp_root(paths_, publisher_, context_.console);
  }

  std::size_t handled() const { return handled_; }
  bool any_failed() const { return any_failed_; }

 private:
  void provision(const PhoneSection& section) {
    if (handled_ == 0) prepare_tftp_root(paths_);
    publisher_.set_phone(++handled_);
    PhoneFate fate = PhoneFate::provisioned;
    if (auto_phone_config(section.record, context_, plan_, &fate) != 0) {
      any_failed_ = true;
      failed_in_batch_.push_back(handled_);
    }
    progress_.phone(section, fate);
    if (publisher_.batch_due()) publish_batch();
  }

  void publish_batch() {
    for (const std::size_t phone : commit_batch(context_)) {
      any_failed_ = true;
      if (std::find(failed_in_batch_.begin(), failed_in_batch_.end(), phone) == failed_in_batch_.end())
        progress_.failed_later();
    }
    failed_in_batch_.clear();
  }

  const Paths& paths_;
  Publisher publisher_;
  WriterContext context_;
  Progress progress_;
  PhonePlan plan_;  // one for all phones, so that its strings keep their memory
  std::size_t handled_ = 0;
  bool any_failed_ = false;
  std::vector<std::size_t> failed_in_batch_;  // phones of the open batch already counted as failed
};

}  // namespace

int run_autoprov(const Paths& paths, Console& console, Shell& shell, const AddressLookup& lookup) {
  RunLock lock(paths.lock_file());
  if (!take_run_lock(lock, paths.lock_file(), console)) return stop_signal() != 0 ? stopped(console) : -1;
  PbxSettings pbx;
  if (!read_pbx(paths, console, lookup, pbx)) return -1;
  LineReader phone_list(paths.phones_conf());
  if (!ready_to_provision(paths, phone_list, console)) return -1;

  PhonePass phones(paths, pbx, console, shell);
  const bool read_whole = phones.walk(phone_list);
  if (stop_signal() != 0) return stopped(console);
  if (!read_whole && phones.handled() == 0) {
    console.line(not_open_line(paths));
    console.flush();
    return -1;
  }
  if (!read_whole) console.line("cannot read " + paths.phones_conf() + " file,please check.");
  const bool finished = read_whole && phones.finish();
  print_release_notes(console);
  console.flush();
  // One phone without its profile fails the run, wherever it stands.
  return !finished || phones.any_failed() ? -1 : 0;
}

}  // namespace autoprov
