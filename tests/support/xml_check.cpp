#include "support/xml_check.h"

#include <cstdio>
#include <cstdlib>

namespace autoprov::testing {

namespace {
// Paths and expressions in these tests hold no single quotes.
std::string quoted(const std::string& text) { return "'" + text + "'"; }
}  // namespace

bool xmllint_available() { return std::system("command -v xmllint >/dev/null 2>&1") == 0; }

bool xml_well_formed(const std::string& path) {
  return std::system(("xmllint --noout " + quoted(path) + " 2>/dev/null").c_str()) == 0;
}

std::string xml_value(const std::string& path, const std::string& xpath) {
  const std::string command = "xmllint --xpath " + quoted(xpath) + " " + quoted(path) + " 2>/dev/null";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return "<popen failed>";
  std::string out;
  char buffer[256];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  ::pclose(pipe);
  if (!out.empty() && out.back() == '\n') out.pop_back();  // xmllint ends the value with one
  return out;
}

}  // namespace autoprov::testing
