// snowvault: initialise, run the loop, shut down.
#include <iostream>

#include "app/game.h"
#include "app/loops.h"
#include "app/options.h"
#include "app/stop_signals.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = app::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "snowvault: " << error << "\n" << app::UsageText();
        return 2;
    }
    if (options->help) {
        std::cout << app::HelpText();
        return 0;
    }
    // A game that cannot keep its save would play on and lose it: refuse before starting.
    std::string dataDir = options->dataDir.empty() ? app::DefaultDataDir() : options->dataDir;
    if (!app::PrepareDataDir(dataDir, error)) {
        std::cerr << "snowvault: " << error << "\n";
        return 2;
    }

    app::InstallStopSignals();
    app::Game game(*options);
    if (!game.Start()) return 1;

    int rc = options->headless ? app::RunHeadless(game, *options) : app::RunWindow(game, *options);

    return rc;
}
