/*
 * Starts the game binary as a child process and turns its end into a Run: exit status, captured
 * stderr and parsed scene dump. The Process constructor writes the script file and spawns the
 * child, whose stderr goes to a log file. Wait, Kill and Signal all end in Reap, which blocks
 * until the child is gone and only then reads the files. The destructor kills a child still
 * running and deletes the log, dump and script, so results have to be taken while the Process
 * lives.
 */
#include "tests/e2e/relaunch.h"

#include "core/SaveData.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <vector>

extern char** environ;

namespace relaunch {

bool Run::Logged(const std::string& line) const {
    // The "] " before and the newline after make the match cover the whole message, so a line that
    // merely contains the text does not count.
    return log.find("] " + line + "\n") != std::string::npos;
}

std::string Run::Text(const std::string& path) const {
    if (!dump.is_object()) return "";
    for (const auto& o : dump["objects"])
        if (o["path"] == path && o.contains("texts") && !o["texts"].empty()) return o["texts"][0].get<std::string>();
    return "";
}

std::string Run::Scene() const { return dump.is_object() ? dump.value("scene", "") : ""; }

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void SeedRecord(const std::filesystem::path& dir, const std::string& name, int fish, int gem) {
    SaveData d;
    d.namePlayer = name;
    d.fish = fish;
    d.gem = gem;
    d.isSync = true;
    std::ofstream(dir / "fdl") << d.ToJson();
}

std::filesystem::path FreshDir(const std::string& tag) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "snowvault-" + tag + "-" + std::to_string(::getpid()) + "-" +
                       (info ? std::string(info->test_suite_name()) + "-" + info->name() : "x");
    // Parameterized tests have '/' in their names, which would otherwise split the folder name
    // into nested directories.
    for (char& c : name)
        if (c == '/') c = '_';
    auto dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

Process::Process(const std::filesystem::path& dir, long frames, const std::string& script, const std::string& name) {
    // The three files sit beside the data folder, not in it: /tmp/a with name "run" gives
    // /tmp/a.run.log.
    const auto base = dir.parent_path() / (dir.filename().string() + "." + name);
    logFile_ = base.string() + ".log";
    dumpFile_ = base.string() + ".dump.json";
    scriptFile_ = base.string() + ".script.txt";
    // A leftover dump would pass for this run's if the child ends without writing one.
    std::filesystem::remove(dumpFile_);
    std::ofstream(scriptFile_) << script;
    std::vector<std::string> args = {SNOWVAULT_GAME_BINARY, "--headless",   "--data-dir", dir.string(),
                                     "--frames",            std::to_string(frames), "--seed", "3",
                                     "--script",            scriptFile_.string(),   "--dump", dumpFile_.string()};
    // These pointers lead into the strings of args, so args must be complete before they are taken
    // and must outlive the spawn.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, logFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

Process::~Process() {
    if (pid_ > 0) Kill();
    std::error_code ec;
    for (auto* f : {&logFile_, &dumpFile_, &scriptFile_}) std::filesystem::remove(*f, ec);
}

Run Process::Reap() {
    Run r;
    int status = 0;
    if (pid_ > 0) {
        pid_t got;
        while ((got = ::waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
        }
        if (got < 0) r.rc = -1000 - errno;  // not reaped: no exit status to read
        else r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? -WTERMSIG(status) : -1;
    }
    // Once reaped, the pid may be reused by the system; clearing it keeps later calls and the
    // destructor from signalling it.
    pid_ = -1;
    r.log = ReadAll(logFile_);
    std::string dump = ReadAll(dumpFile_);
    // With exceptions off, a dump cut short by a kill parses to a discarded value, which is no
    // object, so Text and Scene return "".
    if (!dump.empty()) r.dump = nlohmann::json::parse(dump, nullptr, false);
    return r;
}

Run Process::Kill() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
    return Reap();
}

Run Process::Signal(int sig) {
    if (pid_ > 0) ::kill(pid_, sig);
    return Reap();
}

Run Process::Wait() { return Reap(); }

Run RunGame(const std::filesystem::path& dir, long frames, const std::string& script) {
    Process p(dir, frames, script);
    return p.Wait();
}

}  // namespace relaunch
