#pragma once

#include <string>
#include <string_view>

#include "base/paths.h"
#include "inventory/phone_record.h"
#include "profiles/kit/context.h"

namespace autoprov {

// The texts of the temporary scripts some writers run, for one phone.

// Makes MOCET/<phonetype> below the TFTP root.
std::string mocet_directory_script(const Paths& paths, const std::string& phonetype);

// Makes Cisco/<phonetype> below the TFTP root.
std::string cisco_directory_script(const Paths& paths, const PhoneRecord& phone);

// Copies the template of the LV model `model_name` to `target` (the draft
// of cfg<mac>.xml) and puts the phone's account into it; values are escaped
// so that each arrives in the profile exactly as the phone must read it.
std::string lava_patch_script(const Paths& paths, std::string_view model_name, const std::string& target,
                              const PhoneRecord& phone, const PbxSettings& pbx);

}  // namespace autoprov
