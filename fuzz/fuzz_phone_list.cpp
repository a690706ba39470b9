// Feeds arbitrary bytes as the phone list through the reader and every
// writer. The shell is not run; instead every command line must have one of
// the shapes the tool builds, with nothing but plain path characters where
// values could appear. Anything else is a finding.
#include <regex>

#include "dispatch/auto_phone_config.h"
#include "fuzz_support.h"
#include "inventory/phone_list.h"
#include "profiles/kit/conventions.h"

namespace {

class CheckingShell : public autoprov::Shell {
 public:
  int run(const std::string& command) override {
    static const std::string path = "[A-Za-z0-9/._:+-]+";
    static const std::regex shapes("chmod 700 (" + path + ");\\1|" +  //
                                   "\\[ -f (" + path + ") \\] && cp -f \\2  " + path);
    if (!std::regex_match(command, shapes)) std::abort();
    return 0;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace autoprov;
  const std::string& root = fuzz::tree_root();
  const std::string list = root + "/etc/asterisk/phones.conf";
  fuzz::write_input(list, data, size);

  static std::FILE* sink = std::fopen("/dev/null", "w");
  static Console console(sink);
  static CheckingShell shell;
  static const Paths paths(root);
  PbxSettings pbx;
  pbx.IP = "192.168.1.10";
  Publisher publisher(paths.tftp_root());
  WriterContext context{paths, pbx, console, shell, publisher};

  LineReader reader(list);
  walk_phone_list(reader, [&context](const PhoneSection& section) {
    auto_phone_config(section.record, context);
    if (context.publisher.batch_due()) (void)commit_batch(context);
    return true;
  });
  (void)commit_batch(context);
  (void)publisher.finish();
  return 0;
}
