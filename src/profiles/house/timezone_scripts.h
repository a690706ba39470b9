#pragma once

#include <string>

#include "base/paths.h"
#include "profiles/kit/context.h"

namespace autoprov {

// The two scripts that bring a house-brand profile's "Time Zone" line into
// line with the PBX's TIMEZONE, read as text from /tmp/ntp.conf.val when
// only root can have written it, else from /etc/asterisk/ntp.conf.
enum class TimezoneScript { quarter_hour, zone_table };

// Its name under /etc while it runs.
inline constexpr char kTimezoneScript[] = "talvo_tmp";

// The script text that edits the file `target`.
std::string timezone_script(TimezoneScript kind, const Paths& paths, const std::string& target);

// Runs the script on `target`: -1 only when the quarter-hour script cannot
// be created.
int sync_house_timezone(TimezoneScript kind, const std::string& target, WriterContext& context);

}  // namespace autoprov
