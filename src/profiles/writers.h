#pragma once

#include <string>

#include "inventory/phone_record.h"
#include "profiles/kit/context.h"

namespace autoprov {

// Lines that more than one family writes.

// The seven Config.Account1 settings, each followed by an empty line;
// Akuvox and Lava telecom SNR phones share them, each after the account's
// enable line.
std::string config_account_block(const PhoneRecord& phone, const PbxSettings& pbx);
std::string account_enable_line();

// The SIP1 block of the VOIP CONFIG FILE profile.
std::string sip_line_list(const PhoneRecord& phone, const PbxSettings& pbx);

}  // namespace autoprov
