#pragma once

namespace autoprov {

// Makes the process itself safe to run from a web page or a pipe, whatever
// its caller left it: descriptors 0 to 2 open (so no file the tool opens
// can become its standard output), files readable by the TFTP server
// (umask 022), and a write to a reader that has gone an error instead of
// a SIGPIPE death; the commands the tool runs get SIGPIPE back. SIGCHLD is
// default (the tool waits for its commands) and SIGXFSZ ignored (a file
// size limit makes a write fail, which is reported).
void prepare_process();

}  // namespace autoprov
