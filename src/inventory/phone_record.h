#pragma once

#include <string>

namespace autoprov {

// One phone section of the phone list. Fields a section does not set are
// empty. Values are kept whole, whatever their length.
struct PhoneRecord {
  std::string en_provision;
  std::string manufacturer;
  std::string phonetype;
  std::string phonemac;
  std::string l1exten;
  std::string l1label;
  std::string l1secret;
  std::string timezone;
  std::string phoneversion;
  std::string system_dhcp;
  std::string system_ip;
  std::string system_gw;
  std::string system_nm;
};

}  // namespace autoprov
