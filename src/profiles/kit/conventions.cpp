#include "profiles/kit/conventions.h"

#include <unistd.h>

#include <cerrno>

#include "base/files.h"
#include "base/text.h"

namespace autoprov {

std::string normalize_mac(std::string_view phonemac) { return to_lower(phonemac.substr(0, 12)); }

std::string upper_mac(std::string_view phonemac) { return to_upper(phonemac.substr(0, 12)); }

void report_cannot_open(WriterContext& context, const std::string& reported) {
  context.console.line("cannot open " + reported + " file,please check.");
}

void report_cannot_write(WriterContext& context, const std::string& path) {
  context.console.line("cannot write " + path + " file,please check.");
}

namespace {

int result_of(WriterContext& context, FileWrite outcome, const std::string& path, const std::string& reported) {
  switch (outcome) {
    case FileWrite::written: return 0;
    case FileWrite::cannot_open: report_cannot_open(context, reported); return -1;
    case FileWrite::cannot_write: report_cannot_write(context, path); return -1;
  }
  return -1;
}

}  // namespace

int write_profile(WriterContext& context, const std::string& path, std::string_view text, const std::string& reported) {
  return result_of(context, context.publisher.publish(path, text, reported), path, reported);
}

int publish_draft(WriterContext& context, const Publisher::Draft& draft, const std::string& reported) {
  return result_of(context, context.publisher.publish(draft, reported), draft.final, reported);
}

std::vector<std::size_t> commit_batch(WriterContext& context) {
  std::vector<std::size_t> failed;
  for (const Publisher::Failure& failure : context.publisher.commit()) {
    (void)result_of(context, failure.outcome, failure.final, failure.reported);
    if (failed.empty() || failed.back() != failure.phone) failed.push_back(failure.phone);
  }
  return failed;
}

int write_profile(WriterContext& context, const std::string& path, std::string_view text) {
  return write_profile(context, path, text, path);
}

int run_command(WriterContext& context, const std::string& command) {
  const int status = context.shell.run(command);
  if (status == Shell::kNotStarted) context.console.line("cannot start the command " + command + ",please check.");
  return status;
}

bool make_model_directory_ready(WriterContext& context, const std::string& profile) {
  if (context.publisher.blocked(profile)) {
    report_cannot_open(context, profile);
    return false;
  }
  context.publisher.clear_way_to(profile.substr(0, profile.rfind('/')));
  return true;
}

void report_cannot_create(WriterContext& context, const std::string& path) {
  context.console.line("Can not create " + path + " file.");
}

void remove_leftover_scripts(const Paths& paths) {
  for (const char* name : {kMocetScript, kCiscoScript, kLavaScript, kTimezoneScript})
    (void)::unlink(paths.script(name).c_str());
}

ScriptRun run_temporary_script(WriterContext& context, const std::string& path, std::string_view text) {
  if (write_private_file(path, text) != FileWrite::written) return ScriptRun::not_created;
  const int status = run_command(context, fill("chmod 700 %s;%s", {path, path}));
  if (::unlink(path.c_str()) != 0 && errno != ENOENT)
    context.console.line("cannot remove " + path + " file,please check.");
  if (status == Shell::kStopped) return ScriptRun::stopped;
  return status == 0 ? ScriptRun::succeeded : ScriptRun::failed;
}

}  // namespace autoprov
