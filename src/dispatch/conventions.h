#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "dispatch/provisioner.h"
#include "inventory/phone_record.h"

namespace autoprov {

// A writer whose record's en_provision begins with "no" (no, No, none...)
// writes nothing, runs nothing and returns 0.
bool provisioning_off(const PhoneRecord& phone);

// The first 12 characters of phonemac, lower-cased; separators stay.
std::string normalize_mac(std::string_view phonemac);
// The same 12 characters upper-cased, as Akuvox phones name their file.
std::string upper_mac(std::string_view phonemac);

// Removes the line ending (CR LF or LF) that sip.conf left on the port.
// Cleaning twice changes nothing.
void strip_port_eol(std::string& sipport);

// Writes a whole profile (or the dial plan, or a copy) and returns the
// writer's result. When the file cannot be created, prints "cannot open
// <reported> file,please check."; when it cannot be written whole (a full
// flash), "cannot write <path> file,please check." and leaves no file.
// Either way the result is -1.
int write_profile(Provisioner& site, const std::string& path, std::string_view text);
int write_profile(Provisioner& site, const std::string& path, std::string_view text, const std::string& reported);
void report_cannot_open(Provisioner& site, const std::string& reported);
void report_cannot_write(Provisioner& site, const std::string& path);

// Runs a command line; the status as system() gives it. A command that
// cannot be started at all is reported ("cannot start the command <line>,
// please check.") and counts as failed.
int run_command(Provisioner& site, const std::string& command);

// "Can not create <path> file." for a script that cannot be created.
void report_cannot_create(Provisioner& site, const std::string& path);

enum class ScriptRun { not_created, failed, succeeded };

// Writes a temporary script that only root can touch, runs it with one
// command, "chmod 700 <path>;<path>", and removes it whatever happened. The
// outcome is the script's own exit status. A script that cannot be written
// whole is removed and never run; one that cannot be removed afterwards is
// reported.
ScriptRun run_temporary_script(Provisioner& site, const std::string& path, std::string_view text);

}  // namespace autoprov
