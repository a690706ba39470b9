#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "profiles/kit/context.h"
#include "profiles/kit/plan.h"

namespace autoprov {

// What messages call a file below the TFTP root: its whole path.
std::string in_tftp_root(const WriterContext& context, const std::string& name);

// Publishes the plan's own profile whole (with the next batch) and returns
// the writer's result. When the file cannot be created, prints "cannot open
// <reported> file,please check."; when it cannot be written whole (a full
// flash), "cannot write <path> file,please check.", and the phone keeps
// what it had. Either way the result is -1.
int write_profile(WriterContext& context, const ProfilePlan& plan, std::string_view text);
// The same for any file below the TFTP root, and for a draft a command has
// filled.
int write_file(WriterContext& context, const std::string& name, std::string_view text, const std::string& reported);
int publish_draft(WriterContext& context, Publisher::Draft& draft, const std::string& reported);
// Publishes the batch of drafts waiting: each file that does not reach its
// name is reported as its writer would have ("cannot open <reported> ..."
// when it cannot be placed, "cannot write <path> ..." when its bytes could
// not be made durable). Returns the phones (as numbered for the publisher)
// left without a file; none when all went well.
std::vector<std::size_t> commit_batch(WriterContext& context);
void report_cannot_open(WriterContext& context, const std::string& reported);
void report_cannot_write(WriterContext& context, const std::string& name);

// Runs a command line; the status as system() gives it. A command that
// cannot be started at all is reported ("cannot start the command <line>,
// please check.") and counts as failed; one ended because the run is
// stopping gives Shell::kStopped.
int run_command(WriterContext& context, const std::string& command);

// Before a script makes the plan's model directory: false (with "cannot
// open <profile> file,please check.") when a mount point stands on its
// way, which is not the tool's to fill; otherwise what the previous run
// left in its way goes.
bool make_model_directory_ready(WriterContext& context, const ProfilePlan& plan);

// "Can not create <path> file." for a temporary script that cannot be created.
void report_cannot_create(WriterContext& context, const char* script);

// Removes the temporary scripts of these names that a killed run left
// under /etc.
void remove_temporary_scripts(const Paths& paths, const std::vector<const char*>& scripts);

enum class ScriptRun { not_created, failed, succeeded, stopped };

// Writes the temporary script `script` (a name under /etc) that only root
// can touch, runs it with one command, "chmod 700 <path>;<path>", and
// removes it whatever happened. The
// outcome is the script's own exit status (stopped: the run is stopping,
// and the writer says nothing more). A script that cannot be written whole
// is removed and never run; one that cannot be removed afterwards is
// reported.
ScriptRun run_temporary_script(WriterContext& context, const char* script, std::string_view text);

}  // namespace autoprov
