#pragma once

#include <string>
#include <vector>

#include "base/paths.h"
#include "dispatch/provisioner.h"
#include "inventory/phone_record.h"

namespace autoprov {

// What one writer makes of a provisioned phone, decided before anything is
// written: the files it writes (below the TFTP root), the PBX files its
// script reads, or the line it prints when it refuses the phone. The
// writer takes its paths from here, and --check asks the same question,
// so the two never differ.
struct ProfilePlan {
  std::vector<std::string> files;
  std::vector<std::string> reads;
  std::string refusal;
};

ProfilePlan grandstream_plan(const PhoneRecord& phone, const Paths& paths);
ProfilePlan yealink_plan(const PhoneRecord& phone, const Paths& paths);
ProfilePlan escene_plan(const PhoneRecord& phone, const Paths& paths);
ProfilePlan akuvox_plan(const PhoneRecord& phone, const Paths& paths);
ProfilePlan cisco_79xx_plan(const PhoneRecord& phone, const Paths& paths);
ProfilePlan htek_plan(const PhoneRecord& phone, const Paths& paths);
ProfilePlan mocet_plan(const PhoneRecord& phone, const Paths& paths);
ProfilePlan cisco_flat_plan(const PhoneRecord& phone, const Paths& paths);
ProfilePlan lava_plan(const PhoneRecord& phone, const Paths& paths);
ProfilePlan key_value_plan(const PhoneRecord& phone, const Paths& paths);
ProfilePlan voip_config_plan(const PhoneRecord& phone, const Paths& paths);

// One writer per profile kind. Each returns 0 when the phone was written,
// switched off or refused, and -1 when its profile cannot be created.

int write_grandstream(const PhoneRecord& phone, Provisioner& site);
int write_yealink(const PhoneRecord& phone, Provisioner& site);
int write_escene(const PhoneRecord& phone, Provisioner& site);
int write_akuvox(const PhoneRecord& phone, Provisioner& site);
int write_cisco_79xx(const PhoneRecord& phone, Provisioner& site);
int write_htek(const PhoneRecord& phone, Provisioner& site);
int write_mocet(const PhoneRecord& phone, Provisioner& site);
int write_cisco_flat(const PhoneRecord& phone, Provisioner& site);
int write_lava(const PhoneRecord& phone, Provisioner& site);

// The seven Config.Account1 settings, each followed by an empty line, with
// the port already clean; Akuvox and Lava telecom SNR phones share them,
// each after the account's enable line.
std::string config_account_block(const PhoneRecord& phone, const PbxSettings& pbx);
std::string account_enable_line();

// House-brand (talvo, planet, dlink) and Fanvil phones. Voxpanel models get
// the key-value .conf profile, all others the VOIP CONFIG FILE profile; the
// house brand's then has its time zone brought in line with the PBX's.
int write_house_key_value(const PhoneRecord& phone, Provisioner& site);
int write_fanvil_key_value(const PhoneRecord& phone, Provisioner& site);
int write_house_voip_config(const PhoneRecord& phone, Provisioner& site);
int write_fanvil_voip_config(const PhoneRecord& phone, Provisioner& site);

// The SIP1 block of the VOIP CONFIG FILE profile, with the port already clean.
std::string sip_line_list(const PhoneRecord& phone, const PbxSettings& pbx);

// Runs the time zone script for a house-brand phone: -1 only when the
// quarter-hour script (Q57/57P, Q59) cannot be created.
int sync_house_timezone(const std::string& mac, const std::string& phonetype, Provisioner& site);

}  // namespace autoprov
