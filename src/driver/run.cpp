#include "driver/run.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/files.h"
#include "base/line_reader.h"
#include "base/publisher.h"
#include "base/stop.h"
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
  if (outcome.not_removed == 1) console.line("cannot remove " + outcome.first + " file,please check.");
  if (outcome.not_removed > 1)
    console.line("cannot remove " + outcome.first + " and " + std::to_string(outcome.not_removed - 1) +
                 " more files,please check.");
}

void tell_stderr(const std::string& line) { (void)std::fprintf(stderr, "autoprov: %s\n", line.c_str()); }

// One run at a time. A lock that cannot be made does not stop the run;
// waiting is said only where a person is looking. False when the run is
// stopped while it waits.
bool take_run_lock(RunLock& lock, const std::string& path) {
  if (!lock.made()) {
    tell_stderr("cannot make " + path + " (" + std::strerror(lock.error()) + "); running without the lock");
    return true;
  }
  if (lock.try_take()) return true;
  if (::isatty(STDERR_FILENO)) tell_stderr("waiting for " + path + ": another run holds it");
  return lock.take([] { return stop_signal() == 0; });
}

// What a run killed midway (SIGKILL, a power cut) left: its temporary
// files in the TFTP root and its scripts under /etc.
void clean_up_after_killed_run(const Paths& paths, const Publisher& publisher, Console& console) {
  // A TFTP root that is not there is made, as the package's install does.
  (void)make_directories(paths.tftp_root());
  remove_leftover_scripts(paths);
  report_left(paths.tftp_root(), publisher.remove_leftovers(), console);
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
int stopped(Publisher& publisher, Console& console) {
  publisher.discard_drafts();
  publisher.sync();
  console.line(std::string("Interrupted by ") + signal_name(stop_signal()) +
               ": profiles written so far are in place, the other phones keep their previous ones; nothing was "
               "removed.");
  console.flush();
  return 128 + stop_signal();
}

}  // namespace

int run_autoprov(const Paths& paths, Console& console, Shell& shell, const AddressLookup& lookup) {
  Publisher publisher(paths.tftp_root());
  RunLock lock(paths.lock_file());
  if (!take_run_lock(lock, paths.lock_file())) return stopped(publisher, console);
  PbxSettings pbx;
  pbx.sipport = read_sip_port(paths.sip_conf(), console);
  if (!port_text_fits(pbx.sipport)) {
    console.line(port_too_long_line(paths.sip_conf()));
    return -1;
  }
  strip_port_eol(pbx.sipport);
  const std::string interface_name = read_interface_name(paths.udhcpd_conf(), console);
  const std::optional<std::string> address = lookup(interface_name);
  if (!address) {
    // Profiles pointing at no server would be worse than the ones the
    // phones have now: leave the TFTP root alone.
    console.line("cannot get the IPv4 address of interface " + interface_name + ",please check.");
    return -1;
  }
  pbx.IP = *address;

  LineReader phone_list(paths.phones_conf());
  const std::string not_open = "File: " + paths.phones_conf() + " is not open ,fail.";
  if (!phone_list.is_open()) {
    console.line(not_open);
    return -1;
  }

  // Nothing is taken away until the list has been read to its end: the
  // phones not reached keep their profiles.
  WriterContext context{paths, pbx, console, shell, publisher};
  Progress progress(::isatty(STDERR_FILENO) ? stderr : nullptr);
  bool started = false;
  bool any_failed = false;
  PhoneListWalk walk;
  try {
    walk = walk_phone_list(phone_list, [&](const PhoneSection& section) {
      if (!started) clean_up_after_killed_run(paths, publisher, console);
      started = true;
      PhoneFate fate = PhoneFate::provisioned;
      any_failed = auto_phone_config(section.record, context, &fate) != 0 || any_failed;
      progress.phone(section, fate);
      return stop_signal() == 0;
    });
  } catch (const std::bad_alloc&) {
    walk.read_failed = true;  // a list that cannot be held is not read whole
  }
  progress.finish();
  if (stop_signal() != 0) return stopped(publisher, console);
  if (walk.read_failed && walk.phones == 0) {
    console.line(not_open);
    console.flush();
    return -1;
  }
  if (walk.read_failed) {
    publisher.discard_drafts();
    console.line("cannot read " + paths.phones_conf() + " file,please check.");
  } else {
    if (!started) clean_up_after_killed_run(paths, publisher, console);
    report_left(paths.tftp_root(), publisher.remove_stale(), console);
  }
  publisher.sync();
  print_release_notes(console);
  console.flush();
  // One phone without its profile fails the run, wherever it stands.
  return walk.read_failed || any_failed ? -1 : 0;
}

}  // namespace autoprov
