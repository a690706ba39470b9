#pragma once

#include <string>
#include <string_view>

#include "inventory/phone_record.h"

namespace autoprov {

// Values from the phone list end up in file names and in shell text. A
// phone whose value could leave the TFTP root or run as a command is
// refused with one line naming the value; the writer then returns 0.

// A MAC that can name a phone's own file: not empty (the bare "cfg.xml" or
// ".cfg" would be a file every unprovisioned phone fetches), no leading '.'
// (a hidden file that clearing the TFTP root keeps), and nothing but
// letters, digits, ':', '-', '.' and '_'. When the part of phonemac that
// reaches a path breaks the rule, returns the one line, naming the phone and
// the reason, that a run prints as it skips the phone; otherwise "".
std::string mac_refusal(const PhoneRecord& phone, std::string_view in_path);

// A model name that becomes a directory below the TFTP root and a word of
// a script: letters, digits and '-', '.', '_', '/', '+', ':', with no "."
// or ".." component and no leading '/'. An empty model name is accepted,
// and empty components ("a//b", "a/") name the directory of "a/b", "a".
bool model_dir_is_acceptable(std::string_view phonetype);
// The line that says so, naming the phone by its extension.
std::string model_dir_refusal(const PhoneRecord& phone);

// A value as XML writes it. Most values need no entity: then it is the
// value itself, and nothing is copied. It lives as long as the value it
// was made from, and is read where it is made (it cannot be moved).
class XmlValue {
 public:
  XmlValue(std::string_view value, bool in_attribute);
  XmlValue(const XmlValue&) = delete;
  XmlValue& operator=(const XmlValue&) = delete;
  operator std::string_view() const { return text_; }  // NOLINT(google-explicit-constructor): reads as the value
  std::string str() const { return std::string(text_); }

 private:
  std::string escaped_;
  std::string_view text_;
};

// XML element text: '&', '<' and '>' become entities, so the phone's parser
// reads back exactly the value.
inline XmlValue xml_text(std::string_view value) { return XmlValue(value, false); }
// XML attribute value in double quotes: as xml_text, and '"' as well.
inline XmlValue xml_attr(std::string_view value) { return XmlValue(value, true); }

}  // namespace autoprov
