#pragma once

#include "dispatch/provisioner.h"
#include "inventory/phone_record.h"

namespace autoprov {

// One writer per profile kind. Each returns 0 when the phone was written,
// switched off or refused, and -1 when its profile cannot be created.

int write_grandstream(const PhoneRecord& phone, Provisioner& site);
int write_yealink(const PhoneRecord& phone, Provisioner& site);

}  // namespace autoprov
