// SIGINT, SIGTERM and SIGHUP as requests for the program's orderly end.
// The handlers only record the signal; the host's main loop polls for it and
// ends the program with exit status 128 + the signal's number.
#pragma once

namespace vtx {

// Installs the handlers (and ignores SIGPIPE, so that a closed output pipe
// comes back as a write error instead of ending the process silently).
void install_stop_signals();

// The number of the first stop signal received, or 0.
int pending_stop_signal();

}  // namespace vtx
