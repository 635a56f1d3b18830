// SIGINT and SIGTERM end the game the way closing its window does: the loop finishes its frame,
// the preference stores and the save record are on disk, then the process exits.
#pragma once

namespace app {

// Installs the handlers (once per process); a second signal ends the process at once.
void InstallStopSignals();
// True once SIGINT or SIGTERM arrived.
bool StopSignalled();

}  // namespace app
