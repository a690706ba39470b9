/*
 * Builds the script text for `target` and hands it to run_temporary_script; a script that cannot
 * be created is reported, yet a zone-table run still returns 0 then.
 */
#include "profiles/house/timezone_scripts.h"
#include "profiles/kit/conventions.h"
#include "profiles/writers.h"

namespace autoprov {

int sync_house_timezone(TimezoneScript kind, const std::string& target, WriterContext& context) {
  if (run_temporary_script(context, kTimezoneScript, timezone_script(kind, context.paths, target)) ==
      ScriptRun::not_created) {
    report_cannot_create(context, kTimezoneScript);
    return kind == TimezoneScript::quarter_hour ? -1 : 0;
  }
  return 0;  // the script's own outcome is not examined
}

}  // namespace autoprov
