// The game's command line.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace app {

struct ScreenshotAt {
    std::string file;
    long frame = 0;
};

struct Options {
    bool headless = false;
    std::string dataDir;       // empty: $XDG_DATA_HOME/snowvault or ~/.local/share/snowvault
    long frames = -1;          // headless: stop after this many frames (-1: until quit)
    double dt = 1.0 / 60;      // headless frame time, seconds
    bool realtime = false;     // headless: pace frames to the wall clock at dt (for meeting other processes)
    std::optional<unsigned> seed;
    std::string script;
    std::vector<ScreenshotAt> screenshots;
    std::string dump;
    std::string server;
    bool help = false;
};

// Parses argv; on a bad argument answers nullopt and sets `error` to a clear message.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string UsageText();
// The usage line and one line on every flag (what --help prints).
std::string HelpText();
// True for an http:// or https:// URL with a host.
bool IsHttpUrl(const std::string& url);
// Makes the data folder if missing and checks it is a folder the game can write in; false with
// `error` set otherwise.
bool PrepareDataDir(const std::string& dir, std::string& error);
// The default data folder for this user.
std::string DefaultDataDir();

}  // namespace app
