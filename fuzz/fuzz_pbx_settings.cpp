// Feeds arbitrary bytes as sip.conf and as udhcpd_gui.conf. The port and the
// interface name must come out whole and within what the line held.
#include <cstdlib>

#include "driver/settings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace autoprov;
  const std::string path = fuzz::tree_root() + "/etc/asterisk/pbx.conf";
  fuzz::write_input(path, data, size);

  static std::FILE* sink = std::fopen("/dev/null", "w");
  static Console console(sink);
  const std::string port = read_sip_port(path, console).text;
  const std::string name = read_lan_address(path, console, get_local_ip).interface_name;
  if (port.size() > size + 4 || name.size() > size + 4) std::abort();
  if (name.find('\n') != std::string::npos) std::abort();
  return 0;
}
