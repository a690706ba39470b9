#pragma once

#include <string>

#include "base/paths.h"

namespace autoprov {

// The two scripts that bring a house-brand profile's "Time Zone" line into
// line with the PBX's TIMEZONE, read as text from /tmp/ntp.conf.val when
// only root can have written it, else from /etc/asterisk/ntp.conf.
enum class TimezoneScript { quarter_hour, zone_table };

// The script text that edits the file `target`.
std::string timezone_script(TimezoneScript kind, const Paths& paths, const std::string& target);

}  // namespace autoprov
