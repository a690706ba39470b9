#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "base/console.h"

namespace autoprov {

// The SIP port from the first "udpbindaddr" line of sip.conf: the text after
// the line's last ':', line ending included. "5060\n" when the file, the
// line or the colon is missing; a missing file is reported.
std::string read_sip_port(const std::string& sip_conf, Console& console);

// Removes the line ending (CR LF or LF) that sip.conf left on the port: if
// the second-to-last character is a CR the text ends there, then a final
// LF goes. Done once, where the port is read; cleaning twice changes nothing.
void strip_port_eol(std::string& sipport);

// The PBX keeps the port text in 19 characters, line ending included: a
// longer text is no port, and a run stops before it changes anything.
constexpr std::size_t kMaxPortText = 19;
bool port_text_fits(const std::string& sipport);
std::string port_too_long_line(const std::string& sip_conf);

// The LAN interface from the first "interface" line of udhcpd_gui.conf that
// names an eth device: from "eth" to the end of the line, without the line
// ending. "eth0" when there is none; a missing file is reported.
std::string read_interface_name(const std::string& udhcpd_conf, Console& console);

// The dotted IPv4 address of an interface (SIOCGIFADDR), or nothing when
// the interface does not exist or has no IPv4 address.
std::optional<std::string> get_local_ip(const std::string& interface_name);

using AddressLookup = std::function<std::optional<std::string>(const std::string&)>;

// A lookup that answers `address` whatever the interface (--address).
AddressLookup given_address(std::string address);

}  // namespace autoprov
