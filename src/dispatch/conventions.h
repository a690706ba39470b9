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

// A file created or truncated as fopen(path, "w") does, written in one go
// and closed before the writer returns.
class TextFile {
 public:
  explicit TextFile(const std::string& path);
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();

  bool is_open() const { return fd_ >= 0; }
  void write(std::string_view text);
  void close();

 private:
  int fd_;
};

// Creates or truncates a profile. When it cannot be created, prints
// "cannot open <reported> file,please check." and the writer returns -1.
bool open_profile(Provisioner& site, TextFile& file, const std::string& reported);

// Runs a command line, flushing the tool's own output first so that the
// command's lines follow it in order.
int run_command(Provisioner& site, const std::string& command);

// "Can not create <path> file." for a script that cannot be created.
void report_cannot_create(Provisioner& site, const std::string& path);

enum class ScriptRun { not_created, failed, succeeded };

// Writes a temporary script to `path`, then makes it runnable, runs it and
// deletes it with one command: "chmod <mode> <path>;<path>;rm -f <path>".
// The status is that of the whole command line, i.e. of the final rm.
ScriptRun run_temporary_script(Provisioner& site, const std::string& path, std::string_view text,
                               std::string_view chmod_mode);

}  // namespace autoprov
