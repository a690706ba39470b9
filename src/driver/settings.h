#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "base/console.h"
#include "base/function_ref.h"

namespace autoprov {

// The PBX keeps the port text in 19 characters, line ending included: a
// longer text is no port, and a run stops before it changes anything.
constexpr std::size_t kMaxPortText = 19;

// The SIP port from the first "udpbindaddr" line of sip.conf: the text after
// the line's last ':', its line ending removed. "5060" when the file, the
// line or the colon is missing; a missing file is reported.
struct SipPort {
  std::string text;
  bool fits = true;  // within kMaxPortText, line ending included
};
SipPort read_sip_port(const std::string& sip_conf, Console& console);

// Removes the line ending (CR LF or LF) that sip.conf left on the port: if
// the second-to-last character is a CR the text ends there, then a final
// LF goes. Cleaning twice changes nothing.
void strip_port_eol(std::string& sipport);

// The dotted IPv4 address of an interface (SIOCGIFADDR), or nothing when
// the interface does not exist or has no IPv4 address.
std::optional<std::string> get_local_ip(const std::string& interface_name);

using AddressLookup = FunctionRef<std::optional<std::string>(const std::string&)>;

// A lookup that answers `address` whatever the interface (--address).
struct GivenAddress {
  std::string address;
  std::optional<std::string> operator()(const std::string&) const { return address; }
};
inline GivenAddress given_address(std::string address) { return {std::move(address)}; }

// The LAN interface from the first "interface" line of udhcpd_gui.conf that
// names an eth device (from "eth" to the end of the line, without the line
// ending; "eth0" when there is none, a missing file reported), and its
// IPv4 address as `lookup` gives it.
struct LanAddress {
  std::string interface_name;
  std::optional<std::string> address;
};
LanAddress read_lan_address(const std::string& udhcpd_conf, Console& console, const AddressLookup& lookup);

}  // namespace autoprov
