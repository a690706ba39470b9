/*
 * Derives the MAC text a family's file names carry: the 12-character forms keep at most the first
 * 12 characters, and the form then picks the case.
 */
#include "profiles/kit/family.h"

#include "base/text.h"

namespace autoprov {

std::string_view mac_part(MacForm form, std::string_view phonemac) {
  return carries_whole_mac(form) ? phonemac : phonemac.substr(0, 12);
}

std::string mac_in_files(MacForm form, std::string_view phonemac) {
  const std::string_view part = mac_part(form, phonemac);
  switch (form) {
    case MacForm::lower12: return to_lower(part);
    case MacForm::upper12:
    case MacForm::whole_upper: return to_upper(part);
    case MacForm::as_typed: break;
  }
  return std::string(part);
}

}  // namespace autoprov
