#pragma once

#include "dispatch/provisioner.h"
#include "inventory/phone_record.h"

namespace autoprov {

// Provisions one phone with the writer of its manufacturer and model.
// Returns the writer's result: 0, or -1 when a profile cannot be created.
int auto_phone_config(const PhoneRecord& phone, Provisioner& site);

}  // namespace autoprov
