#pragma once

#include <string>

#include "base/paths.h"
#include "inventory/phone_record.h"
#include "profiles/kit/context.h"
#include "profiles/kit/plan.h"

namespace autoprov {

// Each writer's plan: its files (absolute paths), the PBX files its script
// reads, or the line that refuses the phone's model. Asked once per phone,
// by the dispatcher.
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

// One writer per profile kind, for a phone that is switched on and whose
// plan refuses nothing. Each renders and writes the plan's files, runs its
// own script, and returns 0, or -1 when a profile cannot be had.
int write_grandstream(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context);
int write_yealink(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context);
int write_escene(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context);
int write_akuvox(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context);
int write_cisco_79xx(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context);
int write_htek(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context);
int write_mocet(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context);
int write_cisco_flat(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context);
int write_lava(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context);

// House-brand (talvo, planet, dlink) and Fanvil phones. Voxpanel models get
// the key-value .conf profile, all others the VOIP CONFIG FILE profile; the
// house brand's then has its time zone brought in line with the PBX's.
int write_house_key_value(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context);
int write_fanvil_key_value(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context);
int write_house_voip_config(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context);
int write_fanvil_voip_config(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context);

// The seven Config.Account1 settings, each followed by an empty line;
// Akuvox and Lava telecom SNR phones share them, each after the account's
// enable line.
std::string config_account_block(const PhoneRecord& phone, const PbxSettings& pbx);
std::string account_enable_line();

// The SIP1 block of the VOIP CONFIG FILE profile.
std::string sip_line_list(const PhoneRecord& phone, const PbxSettings& pbx);

// Q57/57P and Q59 phones count their time zone in quarter hours and fetch
// the ".cfg" copy; the other house-brand phones fetch the profile.
bool counts_quarter_hours(const std::string& phonetype);

// Runs the time zone script for a house-brand phone on `target`: -1 only
// when the quarter-hour script (Q57/57P, Q59) cannot be created.
int sync_house_timezone(const std::string& target, const std::string& phonetype, WriterContext& context);

}  // namespace autoprov
