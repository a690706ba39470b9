/*
 * Helpers that profile writers share for publishing files below the TFTP root, running shell
 * commands and running short-lived scripts. Publisher outcomes pass through result_of, which maps
 * them to 0 or -1 and prints the matching console line: an open failure names the reported file, a
 * write failure the real one. A temporary script is written, run and unlinked within a single
 * call.
 */
#include "profiles/kit/conventions.h"

#include <unistd.h>

#include <cerrno>

#include "base/files.h"
#include "base/text.h"

namespace autoprov {

std::string in_tftp_root(const WriterContext& context, const std::string& name) {
  return context.paths.tftp_root() + name;
}

void report_cannot_open(WriterContext& context, const std::string& reported) {
  context.console.line("cannot open " + in_tftp_root(context, reported) + " file,please check.");
}

void report_cannot_write(WriterContext& context, const std::string& name) {
  context.console.line("cannot write " + in_tftp_root(context, name) + " file,please check.");
}

namespace {

int result_of(WriterContext& context, FileWrite outcome, const std::string& name, const std::string& reported) {
  switch (outcome) {
    case FileWrite::written: return 0;
    case FileWrite::cannot_open: report_cannot_open(context, reported); return -1;
    case FileWrite::cannot_write: report_cannot_write(context, name); return -1;
  }
  // Reached only by a FileWrite value that none of the cases names; it counts as failure.
  return -1;
}

}  // namespace

int write_file(WriterContext& context, const std::string& name, std::string_view text, const std::string& reported) {
  return result_of(context, context.publisher.publish(name, text, reported), name, reported);
}

int write_profile(WriterContext& context, const ProfilePlan& plan, std::string_view text) {
  return write_file(context, plan.files[0], text, plan.reported_name());
}

int publish_draft(WriterContext& context, Publisher::Draft& draft, const std::string& reported) {
  // Copied before publishing so the message names the file whatever publish does with the draft.
  const std::string name = draft.final;
  return result_of(context, context.publisher.publish(draft, reported), name, reported);
}

std::vector<std::size_t> commit_batch(WriterContext& context) {
  std::vector<std::size_t> failed;
  for (const Publisher::Failure& failure : context.publisher.commit()) {
    (void)result_of(context, failure.outcome, failure.final, failure.reported);
    // A phone is added only when it differs from the one last added: failures of phones 4, 4, 5
    // give {4, 5}.
    if (failed.empty() || failed.back() != failure.phone) failed.push_back(failure.phone);
  }
  return failed;
}

int run_command(WriterContext& context, const std::string& command) {
  const int status = context.shell.run(command);
  if (status == Shell::kNotStarted) context.console.line("cannot start the command " + command + ",please check.");
  return status;
}

bool make_model_directory_ready(WriterContext& context, const ProfilePlan& plan) {
  if (context.publisher.blocked(plan.files[0])) {
    report_cannot_open(context, plan.files[0]);
    return false;
  }
  context.publisher.clear_way_to(plan.model_directory);
  return true;
}

void report_cannot_create(WriterContext& context, const char* script) {
  context.console.line("Can not create " + context.paths.script(script) + " file.");
}

void remove_temporary_scripts(const Paths& paths, const std::vector<const char*>& scripts) {
  for (const char* name : scripts) (void)::unlink(paths.script(name).c_str());
}

ScriptRun run_temporary_script(WriterContext& context, const char* script, std::string_view text) {
  const std::string path = context.paths.script(script);
  if (write_private_file(path, text) != FileWrite::written) return ScriptRun::not_created;
  // Both steps run in one command line, so the status is the script's own exit status unless the
  // shell reports stopped or not started; not started counts as failed below.
  const int status = run_command(context, fill("chmod 700 @SCRIPT@;@SCRIPT@", {{"SCRIPT", path}}));
  // Removal comes before the status is judged, so even a failed or stopped run leaves no script
  // behind; a file already gone is not reported.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT)
    context.console.line("cannot remove " + path + " file,please check.");
  if (status == Shell::kStopped) return ScriptRun::stopped;
  return status == 0 ? ScriptRun::succeeded : ScriptRun::failed;
}

}  // namespace autoprov
