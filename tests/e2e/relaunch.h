// The built game as a separate process on a data folder, for flows checked across a relaunch and
// across a kill: run it headless with a script, end it (or kill it), read what it left on disk and
// what its scene dump shows.
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace relaunch {

// One finished run of the game.
struct Run {
    int rc = -1;             // exit code; -signal when a signal ended it; -1000-errno unreaped
    std::string log;         // everything it wrote to stderr
    nlohmann::json dump;     // its scene dump at exit (null when it wrote none)
    bool Logged(const std::string& line) const;
    // The first text of the dumped object at `path` ("" when there is none).
    std::string Text(const std::string& path) const;
    std::string Scene() const;
};

// A running game; `Kill` or `Wait` ends it.
class Process {
  public:
    // Starts `snowvault --headless --data-dir dir --frames frames --seed 3 --script <script>
    // --dump <dir>/../<name>.dump.json` (script lines "FRAME VERB ARGS").
    Process(const std::filesystem::path& dir, long frames, const std::string& script,
            const std::string& name = "run");
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }
    // SIGKILL now, then reaps it.
    Run Kill();
    // Sends `sig` (SIGTERM, SIGINT) and waits for the exit.
    Run Signal(int sig);
    // Waits for the exit.
    Run Wait();

  private:
    Run Reap();
    pid_t pid_ = -1;
    std::filesystem::path logFile_, dumpFile_, scriptFile_;
};

// Runs the game to its end.
Run RunGame(const std::filesystem::path& dir, long frames, const std::string& script = "");

// Frames until the boot scene has faded into the menu (with a margin).
inline constexpr long kMenuFrame = 200;

// A fresh empty folder under the temp folder, named for the running test.
std::filesystem::path FreshDir(const std::string& tag);

std::string ReadAll(const std::filesystem::path& p);

// Writes a save record for a player with money, as after some play, into `dir` (in sync with the
// cloud, so an earlier version's file as it stands).
void SeedRecord(const std::filesystem::path& dir, const std::string& name, int fish, int gem);

}  // namespace relaunch
