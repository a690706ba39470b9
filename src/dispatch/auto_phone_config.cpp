#include "dispatch/auto_phone_config.h"

#include "dispatch/conventions.h"
#include "dispatch/manufacturer.h"
#include "dispatch/value_rules.h"
#include "profiles/writers.h"

namespace autoprov {

namespace {

void report_unknown_manufacturer(Provisioner& site, const std::string& manufacturer) {
  site.console.line("Your phone manufacturer '" + manufacturer +
                    "' is not talvo,dlink,grandstream,yealin,escene,planet,akuvox,mocet,cisco,hanlong,"
                    "lava,fanvil. please check it");
}

int run_writer(ManufacturerCode code, const PhoneRecord& phone, Provisioner& site) {
  switch (code) {
    case MAKER_TALVO:
    case MAKER_DLINK:
      return is_voxpanel(phone.phonetype) ? write_house_key_value(phone, site) : write_house_voip_config(phone, site);
    case MAKER_FANVIL:
      return is_voxpanel(phone.phonetype) ? write_fanvil_key_value(phone, site) : write_fanvil_voip_config(phone, site);
    case MAKER_GRANDSTREAM: return write_grandstream(phone, site);
    case MAKER_YEALINK: return write_yealink(phone, site);
    case MAKER_ESCENE: return write_escene(phone, site);
    case MAKER_AKUVOX: return write_akuvox(phone, site);
    case MAKER_MOCET: return write_mocet(phone, site);
    case MAKER_CISCO:
      return is_cisco_79xx(phone.phonetype) ? write_cisco_79xx(phone, site) : write_cisco_flat(phone, site);
    case MAKER_HTEK: return write_htek(phone, site);
    case MAKER_LAVA: return write_lava(phone, site);
    default: return 0;
  }
}

}  // namespace

int auto_phone_config(const PhoneRecord& phone, Provisioner& site) {
  const ManufacturerCode code = manufacturer_code(phone.manufacturer);
  if (code == MAKER_UNKNOWN) {
    report_unknown_manufacturer(site, phone.manufacturer);
    return 0;
  }
  if (!provisioning_off(phone) && refuse_mac(site, phone, mac_in_path(code == MAKER_CISCO, phone.phonemac))) return 0;
  return run_writer(code, phone, site);
}

}  // namespace autoprov
