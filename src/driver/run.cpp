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

// The new tree on the storage, then the stale entries removed: false when
// the storage failed.
bool finish_tftp_root(const Paths& paths, Publisher& publisher, Console& console) {
  const Publisher::Sweep sweep = publisher.finish();
  if (sweep.mounts_unknown)
    console.line("cannot list the mount points below " + paths.tftp_root() +
                 " (no /proc/self/mountinfo), nothing stale was removed.");
  report_left(paths.tftp_root(), sweep.left, console);
  if (sweep.storage_failed) console.line("cannot sync " + paths.tftp_root() + " directory,please check.");
  return !sweep.storage_failed;
}

struct PbxReading {
  PbxSettings pbx;
  bool usable = false;
};

PbxReading read_pbx(const Paths& paths, Console& console, const AddressLookup& lookup) {
  PbxReading reading;
  PbxSettings& pbx = reading.pbx;
  pbx.sipport = read_sip_port(paths.sip_conf(), console);
  if (!port_text_fits(pbx.sipport)) {
    console.line(port_too_long_line(paths.sip_conf()));
    return reading;
  }
  strip_port_eol(pbx.sipport);
  const std::string interface_name = read_interface_name(paths.udhcpd_conf(), console);
  const std::optional<std::string> address = lookup(interface_name);
  if (!address) {
    // Profiles pointing at no server would be worse than the ones the
    // phones have now: leave the TFTP root alone.
    console.line("cannot get the IPv4 address of interface " + interface_name + ",please check.");
    return reading;
  }
  pbx.IP = *address;
  reading.usable = true;
  return reading;
}

}  // namespace

int run_autoprov(const Paths& paths, Console& console, Shell& shell, const AddressLookup& lookup) {
  RunLock lock(paths.lock_file());
  if (!take_run_lock(lock, paths.lock_file(), console)) return stop_signal() != 0 ? stopped(console) : -1;
  const PbxReading reading = read_pbx(paths, console, lookup);
  if (!reading.usable) return -1;

  LineReader phone_list(paths.phones_conf());
  const std::string not_open = "File: " + paths.phones_conf() + " is not open ,fail.";
  if (!phone_list.is_open()) {
    console.line(not_open);
    return -1;
  }

  if (exists_but_not_directory(paths.tftp_root())) {
    console.line("The TFTP root " + paths.tftp_root() +
                 " is no directory, nothing changed; remove what stands there and make it a directory.");
    return -1;
  }

  // Nothing is taken away until the list has been read to its end: the
  // phones not reached keep their profiles.
  Publisher publisher(paths.tftp_root());
  WriterContext context{paths, reading.pbx, console, shell, publisher};
  Progress progress(::isatty(STDERR_FILENO) ? stderr : nullptr, console);
  std::size_t handled = 0;
  bool any_failed = false;
  std::vector<std::size_t> failed_in_batch;  // phones of the open batch already counted as failed
  const auto publish_batch = [&] {
    for (const std::size_t phone : commit_batch(context)) {
      any_failed = true;
      if (std::find(failed_in_batch.begin(), failed_in_batch.end(), phone) == failed_in_batch.end())
        progress.failed_later();
    }
    failed_in_batch.clear();
  };
  PhoneListWalk walk;
  try {
    walk = walk_phone_list(phone_list, [&](const PhoneSection& section) {
      if (handled == 0) prepare_tftp_root(paths);
      publisher.set_phone(++handled);
      PhoneFate fate = PhoneFate::provisioned;
      if (auto_phone_config(section.record, context, &fate) != 0) {
        any_failed = true;
        failed_in_batch.push_back(handled);
      }
      progress.phone(section, fate);
      if (publisher.batch_due()) publish_batch();
      return stop_signal() == 0;
    });
  } catch (const std::bad_alloc&) {
    walk.read_failed = true;  // a list that cannot be held is not read whole
  }
  // What the phones handled so far were given is published in any case.
  publish_batch();
  progress.finish();
  if (stop_signal() != 0 || walk.read_failed) {
    publisher.abandon();
    // The exit status says the run did not finish whatever this sync gives.
    (void)publisher.sync();
  }
  if (stop_signal() != 0) return stopped(console);
  if (walk.read_failed && handled == 0) {
    console.line(not_open);
    console.flush();
    return -1;
  }
  bool finished = !walk.read_failed;
  if (walk.read_failed) {
    console.line("cannot read " + paths.phones_conf() + " file,please check.");
  } else {
    if (handled == 0) prepare_tftp_root(paths);
    finished = finish_tftp_root(paths, publisher, console);
  }
  print_release_notes(console);
  console.flush();
  // One phone without its profile fails the run, wherever it stands.
  return !finished || any_failed ? -1 : 0;
}

}  // namespace autoprov
