#include "dispatch/auto_phone_config.h"

#include "base/text.h"
#include "dispatch/manufacturer.h"
#include "profiles/kit/value_rules.h"
#include "profiles/writers.h"

namespace autoprov {

namespace {

std::string unknown_manufacturer_line(const std::string& manufacturer) {
  return "Your phone manufacturer '" + manufacturer +
         "' is not talvo,dlink,grandstream,yealin,escene,planet,akuvox,mocet,cisco,hanlong,lava,fanvil. please check it";
}

struct Writer {
  const char* family;
  ProfilePlan (*plan)(const PhoneRecord&, const Paths&);
  int (*write)(const PhoneRecord&, const ProfilePlan&, WriterContext&);
};

// clang-format off
constexpr Writer kHouseKeyValue   {"house brand key-value",  key_value_plan,   write_house_key_value};
constexpr Writer kHouseVoipConfig {"house brand VOIP CONFIG FILE", voip_config_plan, write_house_voip_config};
constexpr Writer kFanvilKeyValue  {"Fanvil key-value",       key_value_plan,   write_fanvil_key_value};
constexpr Writer kFanvilVoipConfig{"Fanvil VOIP CONFIG FILE", voip_config_plan, write_fanvil_voip_config};
constexpr Writer kGrandstream     {"Grandstream",            grandstream_plan, write_grandstream};
constexpr Writer kYealink         {"Yealink",                yealink_plan,     write_yealink};
constexpr Writer kEscene          {"Escene",                 escene_plan,      write_escene};
constexpr Writer kAkuvox          {"Akuvox",                 akuvox_plan,      write_akuvox};
constexpr Writer kMocet           {"Mocet",                  mocet_plan,       write_mocet};
constexpr Writer kCisco79xx       {"Cisco 79xx",             cisco_79xx_plan,  write_cisco_79xx};
constexpr Writer kCiscoFlat       {"Cisco flat profile",     cisco_flat_plan,  write_cisco_flat};
constexpr Writer kHtek            {"Htek",                   htek_plan,        write_htek};
constexpr Writer kLava            {"Lava telecom",           lava_plan,        write_lava};
// clang-format on

const Writer& choose_writer(ManufacturerCode code, const PhoneRecord& phone) {
  switch (code) {
    case MAKER_TALVO:
    case MAKER_DLINK: return is_voxpanel(phone.phonetype) ? kHouseKeyValue : kHouseVoipConfig;
    case MAKER_FANVIL: return is_voxpanel(phone.phonetype) ? kFanvilKeyValue : kFanvilVoipConfig;
    case MAKER_GRANDSTREAM: return kGrandstream;
    case MAKER_YEALINK: return kYealink;
    case MAKER_ESCENE: return kEscene;
    case MAKER_AKUVOX: return kAkuvox;
    case MAKER_MOCET: return kMocet;
    case MAKER_CISCO: return is_cisco_79xx(phone.phonetype) ? kCisco79xx : kCiscoFlat;
    case MAKER_HTEK: return kHtek;
    default: return kLava;
  }
}

std::string_view mac_part(ManufacturerCode code, const PhoneRecord& phone) {
  return mac_in_path(code == MAKER_CISCO, phone.phonemac);
}

}  // namespace

bool provisioning_off(const PhoneRecord& phone) { return equals_ci_over(phone.en_provision, "no", 2); }

PhonePlan plan_phone(const PhoneRecord& phone, const Paths& paths) {
  PhonePlan plan;
  const ManufacturerCode code = manufacturer_code(phone.manufacturer);
  if (code == MAKER_UNKNOWN) {
    plan.refusal = unknown_manufacturer_line(phone.manufacturer);
    return plan;
  }
  const Writer& writer = choose_writer(code, phone);
  plan.family = writer.family;
  plan.whole_mac = code == MAKER_CISCO;
  plan.switched_off = provisioning_off(phone);
  if (plan.switched_off) return plan;
  plan.refusal = mac_refusal(phone, mac_part(code, phone));
  plan.refused_key = "phonemac";
  if (!plan.refusal.empty()) return plan;
  plan.profile = writer.plan(phone, paths);
  plan.refusal = plan.profile.refusal;
  plan.refused_key = "phonetype";
  if (plan.refusal.empty()) plan.write = writer.write;
  return plan;
}

int auto_phone_config(const PhoneRecord& phone, WriterContext& context, PhoneFate* fate) {
  const PhonePlan plan = plan_phone(phone, context.paths);
  if (!plan.refusal.empty()) context.console.line(plan.refusal);
  const int result = plan.write ? plan.write(phone, plan.profile, context) : 0;
  // A phone without its new files keeps the ones it had.
  if (result != 0) {
    for (const std::string& file : plan.profile.files) context.publisher.keep(file);
    for (const std::string& file : plan.profile.shared) context.publisher.keep(file);
  }
  if (fate) {
    *fate = plan.switched_off       ? PhoneFate::switched_off
            : !plan.refusal.empty() ? PhoneFate::refused
            : result != 0           ? PhoneFate::failed
                                    : PhoneFate::provisioned;
  }
  return result;
}

}  // namespace autoprov
