#pragma once

#include <string>

namespace autoprov::testing {

// Reads a profile back as the phone's XML parser would, with xmllint.
bool xmllint_available();
bool xml_well_formed(const std::string& path);
// The string value of an XPath expression, such as "string(//P34)".
std::string xml_value(const std::string& path, const std::string& xpath);

}  // namespace autoprov::testing
