#include "base/text.h"
#include "profiles/house/timezone_scripts.h"
#include "profiles/kit/conventions.h"
#include "profiles/writers.h"

namespace autoprov {

bool counts_quarter_hours(const std::string& phonetype) {
  return equals_ci_over(phonetype, "Q57/57P", 7) || equals_ci_over(phonetype, "Q59", 3);
}

int sync_house_timezone(const std::string& target, const std::string& phonetype, WriterContext& context) {
  const bool quarter_hours = counts_quarter_hours(phonetype);
  const TimezoneScript kind = quarter_hours ? TimezoneScript::quarter_hour : TimezoneScript::zone_table;
  const std::string path = context.paths.script(kTimezoneScript);
  const ScriptRun run = run_temporary_script(context, path, timezone_script(kind, context.paths, target));
  if (run == ScriptRun::not_created) {
    report_cannot_create(context, path);
    return quarter_hours ? -1 : 0;
  }
  return 0;  // the script's own outcome is not examined
}

}  // namespace autoprov
