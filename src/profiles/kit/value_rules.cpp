/*
 * Checks phone-list values before they reach paths or scripts, and escapes values for XML. The
 * refusal helpers return the line a run prints, or "" for an accepted MAC. XmlValue copies only
 * when an entity is needed, then points its view at the copy.
 */
#include "profiles/kit/value_rules.h"

#include <cctype>

namespace autoprov {

namespace {

// Letters and digits of the C locale, which the tool runs in.
bool is_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool only_chars(std::string_view value, std::string_view extra) {
  for (char c : value)
    if (!is_alnum(c) && extra.find(c) == std::string_view::npos) return false;
  return true;
}

// "." and ".." components: a directory would have two spellings, or lie
// outside its maker's directory.
bool has_dot_component(std::string_view path) {
  std::size_t start = 0;
  // Running while start <= size also checks the component after the last '/': "a/.." yields "a"
  // then "..", and "a/" yields "a" then an empty component.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view component = path.substr(start, end - start);
    if (component == "." || component == "..") return true;
    start = end + 1;
  }
  return false;
}

bool needs_escape(std::string_view value, bool quote) {
  for (char c : value)
    if (c == '&' || c == '<' || c == '>' || (quote && c == '"')) return true;
  return false;
}

}  // namespace

std::string mac_refusal(const PhoneRecord& phone, std::string_view in_path) {
  if (in_path.empty()) return "The phone '" + phone.l1exten + "' has no phonemac, phone skipped.";
  if (in_path.front() == '.')
    return "The phonemac '" + phone.phonemac + "' of phone '" + phone.l1exten + "' begins with '.', phone skipped.";
  if (!only_chars(in_path, ":-._"))
    return "The phonemac '" + phone.phonemac + "' of phone '" + phone.l1exten +
           "' may only hold letters, digits, ':', '-', '.' and '_', phone skipped.";
  return "";
}

bool model_dir_is_acceptable(std::string_view phonetype) {
  // The empty check guards front(), and an empty name passes all three tests.
  return only_chars(phonetype, "-._/+:") && (phonetype.empty() || phonetype.front() != '/') &&
         !has_dot_component(phonetype);
}

std::string model_dir_refusal(const PhoneRecord& phone) {
  return "The phonetype '" + phone.phonetype + "' of phone '" + phone.l1exten +
         "' cannot name a model directory, phone skipped.";
}

XmlValue::XmlValue(std::string_view value, bool in_attribute) : text_(value) {
  if (!needs_escape(value, in_attribute)) return;
  std::string& out = escaped_;
  // Reserves only the input length, and each entity grows the string further: "a&b" (3 characters)
  // becomes "a&amp;b" (7).
  out.reserve(value.size());
  for (char c : value) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"':
        if (in_attribute) {
          out += "&quot;";
          break;
        }
        // A quote in element text is not special, so it falls to the default case and is copied as
        // it stands.
        [[fallthrough]];
      default: out += c;
    }
  }
  // Set last, once escaped_ holds all the output. A copy would leave its text_ viewing the other
  // object's escaped_, which is why copying is deleted.
  text_ = escaped_;
}

}  // namespace autoprov
