#pragma once

#include <string>
#include <string_view>

namespace autoprov {

// Every fixed path of the PBX that the tool reads, writes or names in a
// generated script. On the PBX the root is empty and the paths are the real
// ones; a staging tree (or a test) moves them all below one directory.
class Paths {
 public:
  Paths() = default;
  explicit Paths(std::string root) : root_(std::move(root)), tftp_root_(root_ + "/srv/tftpboot/") {}

  const std::string& root() const { return root_; }

  // The directory the phones fetch from; always ends with a slash.
  const std::string& tftp_root() const { return tftp_root_; }
  std::string sip_conf() const { return asterisk("sip.conf"); }
  std::string udhcpd_conf() const { return asterisk("udhcpd_gui.conf"); }
  std::string phones_conf() const { return asterisk("phones.conf"); }
  // A temporary script, such as "mocet_tmp", lives directly under /etc.
  std::string script(std::string_view name) const { return etc(name); }
  // The lock a run holds; only root can open it.
  std::string lock_file() const { return root_ + "/run/autoprov.lock"; }

  std::string asterisk(std::string_view name) const { return etc("asterisk/") + std::string(name); }
  std::string etc(std::string_view name) const { return root_ + "/etc/" + std::string(name); }
  std::string tmp(std::string_view name) const { return root_ + "/tmp/" + std::string(name); }

 private:
  std::string root_;
  std::string tftp_root_ = "/srv/tftpboot/";
};

}  // namespace autoprov
