/*
 * Reads the PBX's SIP port and LAN interface name from its configuration files, and asks the
 * kernel for an interface's IPv4 address. read_sip_port and read_lan_address each scan one file
 * through LineReader. When a file cannot be opened they report it and fall back to a default. The
 * address comes from the lookup the caller passes, which may be get_local_ip or a fixed address.
 */
#include "driver/settings.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "base/line_reader.h"
#include "base/text.h"

namespace autoprov {

namespace {

// The line ending is kept so that this default takes the same strip_port_eol path and length check
// as a port read from the file.
const char kDefaultPort[] = "5060\n";

void report_missing(Console& console, const std::string& path) {
  console.line("cannot open " + path + " file,please check.");
}

}  // namespace

namespace {

std::string sip_port_text(const std::string& sip_conf, Console& console) {
  LineReader file(sip_conf);
  if (!file.is_open()) {
    report_missing(console, sip_conf);
    return kDefaultPort;
  }
  std::string_view line;
  while (file.next(line)) {
    if (!equals_ci_over(line, "udpbindaddr", 11)) continue;
    const std::size_t colon = line.rfind(':');
    return colon == std::string_view::npos ? std::string(kDefaultPort) : std::string(line.substr(colon + 1));
  }
  return kDefaultPort;
}

std::string interface_name(const std::string& udhcpd_conf, Console& console) {
  LineReader file(udhcpd_conf);
  if (!file.is_open()) {
    report_missing(console, udhcpd_conf);
    return "eth0";
  }
  std::string_view line;
  while (file.next(line)) {
    // A matching line without "eth" in it is passed over, and the scan goes on to the next line.
    if (!equals_ci_over(line, "interface", 9)) continue;
    const std::size_t eth = line.find("eth");
    if (eth != std::string_view::npos) return std::string(without_line_ending(line.substr(eth)));
  }
  return "eth0";
}

}  // namespace

SipPort read_sip_port(const std::string& sip_conf, Console& console) {
  SipPort port;
  port.text = sip_port_text(sip_conf, console);
  // The length is measured before the ending is stripped, so "5060\r\n" counts six characters
  // against the limit.
  port.fits = port.text.size() <= kMaxPortText;
  strip_port_eol(port.text);
  return port;
}

void strip_port_eol(std::string& sipport) {
  const std::size_t n = sipport.size();
  if (n >= 2 && sipport[n - 2] == '\r') sipport.resize(n - 2);
  if (!sipport.empty() && sipport.back() == '\n') sipport.pop_back();
}

LanAddress read_lan_address(const std::string& udhcpd_conf, Console& console, const AddressLookup& lookup) {
  LanAddress lan;
  lan.interface_name = interface_name(udhcpd_conf, console);
  lan.address = lookup(lan.interface_name);
  return lan;
}

std::optional<std::string> get_local_ip(const std::string& interface_name) {
  ifreq request{};
  // The name must leave room in ifr_name for the terminating NUL, which the zeroed request already
  // supplies.
  if (interface_name.empty() || interface_name.size() >= sizeof(request.ifr_name)) return std::nullopt;
  std::memcpy(request.ifr_name, interface_name.data(), interface_name.size());

  const int sock = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (sock < 0) return std::nullopt;
  const int status = ::ioctl(sock, SIOCGIFADDR, &request);
  ::close(sock);
  if (status != 0 || request.ifr_addr.sa_family != AF_INET) return std::nullopt;

  sockaddr_in address{};
  std::memcpy(&address, &request.ifr_addr, sizeof(address));
  // inet_ntoa answers in a static buffer, and the string copies it at once.
  return std::string(::inet_ntoa(address.sin_addr));
}

}  // namespace autoprov
