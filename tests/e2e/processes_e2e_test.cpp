// Two players as two real game processes and one real snowvault-server, as players meet online:
// the server on free ports, the host and the guest headless and paced to the wall clock
// (--realtime), each with its own data folder and script. The host creates a room; the guest
// reads the code from the host's dump and joins; both get ready; the host picks the endless run;
// both jump. Both dumps taken at the same moment must show the same world (floes, score, both
// penguins in the same places). Then the guest is killed and the host must tell its player and
// go back to the menu.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <cmath>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/child_process.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using namespace std::chrono_literals;

constexpr int kFps = 60;

// The host's timetable in frames (60 per second of wall time).
constexpr int kHostOpenRoom = 5 * kFps;          // the menu is up well before
constexpr int kHostChooseEndless = 34 * kFps;    // the guest has joined and is ready by then
constexpr int kHostReady = kHostChooseEndless - 2 * kFps;  // a guest's arrival unreadies everyone
constexpr int kRunJump = kHostChooseEndless + 12 * kFps;  // the countdown is long over
constexpr int kGuestJumpAfter = 2 * kFps;                 // once the host's penguin has landed
constexpr int kRunDump = kRunJump + 7 * kFps;             // both penguins have landed
constexpr int kRunDumps = 12;                             // a quarter second apart
constexpr int kAfterEvery = kFps / 4;
constexpr int kHostQuit = kRunDump + 14 * kFps;

// The guest's timetable, from its own start (the room code is known then).
constexpr int kGuestJoin = 5 * kFps;
constexpr int kGuestReady = kGuestJoin + 8 * kFps;

using FileClock = fs::file_time_type::clock;

struct Line {
    int frame;
    std::string text;
};

void WriteScript(const fs::path& file, std::vector<Line> lines) {
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.frame < b.frame; });
    std::ofstream out(file);
    for (auto& l : lines) out << l.frame << ' ' << l.text << '\n';
}

// The host's taps that open a room, and the guest's that join it by its code.
std::vector<Line> OpenRoomLines() {
    return {{kHostOpenRoom, "click PlayButton"}, {kHostOpenRoom + 30, "click ButtonOnline"},
            {kHostOpenRoom + 60, "click ButtonCreate"}};
}
std::vector<Line> JoinRoomLines(const std::string& code) {
    return {{kGuestJoin, "click PlayButton"},
            {kGuestJoin + 30, "click ButtonOnline"},
            {kGuestJoin + 60, "click InputCode"},
            {kGuestJoin + 70, "type " + code},
            {kGuestJoin + 90, "click ButtonJoin"}};
}

std::optional<json> ReadDump(const fs::path& file) {
    std::string text = ReadWholeFile(file.string());
    if (text.empty()) return std::nullopt;
    try {
        return json::parse(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The last path segment of a dumped object.
std::string Leaf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const json* FindObject(const json& dump, const std::function<bool(const std::string&)>& match) {
    for (const json& o : dump["objects"])
        if (match(o["path"].get<std::string>())) return &o;
    return nullptr;
}

std::string FirstText(const json& o) { return o["texts"].empty() ? "" : o["texts"][0].get<std::string>(); }

bool HasText(const json& dump, const std::string& text) {
    for (const json& o : dump["objects"])
        for (const json& t : o["texts"])
            if (t.get<std::string>() == text) return true;
    return false;
}

// The floes of a run, by path (the floe and its shown look), with where they lie.
std::map<std::string, std::vector<float>> Floes(const json& dump) {
    std::map<std::string, std::vector<float>> out;
    for (const json& o : dump["objects"]) {
        std::string path = o["path"];
        std::string root = path.substr(0, path.find('/'));
        if (root.find("Floe") == std::string::npos) continue;
        std::string key = path;
        for (int n = 2; out.count(key); ++n) key = path + "#" + std::to_string(n);
        out[key] = o["position"].get<std::vector<float>>();
    }
    return out;
}

float Distance(const json& a, const json& b) {
    auto p = a["position"].get<std::vector<float>>();
    auto q = b["position"].get<std::vector<float>>();
    return std::hypot(p[0] - q[0], p[1] - q[1]);
}

class ProcessesE2E : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("snowvault-processes-e2e-" + std::to_string(::getpid()));
    ChildProcess server, host, guest;

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir / "host");
        fs::create_directories(dir / "guest");
    }
    void TearDown() override {
        if (HasFailure()) {
            for (const char* log : {"host.err", "guest.err"}) {
                std::string text = ReadWholeFile((dir / log).string());
                if (text.size() > 6000) text = text.substr(text.size() - 6000);
                std::cerr << "---- tail of " << log << "\n" << text << "\n";
            }
        }
        host.Kill();
        guest.Kill();
        server.Kill();
        // A failed meeting keeps its logs, scripts, dumps and screenshots to look at.
        if (HasFailure())
            std::cerr << "kept " << dir << "\n";
        else
            fs::remove_all(dir);
    }

    fs::path RunDump(const std::string& who, int i) const { return dir / (who + "-run-" + std::to_string(i) + ".json"); }

    // The server's HTTP address once it has printed its ports.
    std::string StartServer(bool admin = false) {
        std::vector<std::string> args = {SNOWVAULT_SERVER_BIN, "--port", "0", "--relay-port", "0", "--quiet"};
        if (admin) args.push_back("--admin");
        EXPECT_TRUE(server.Start(args, (dir / "server.out").string(), (dir / "server.err").string()));
        std::regex http("http ([0-9.]+):([0-9]+)");
        for (auto end = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < end;) {
            std::smatch m;
            std::string out = ReadWholeFile((dir / "server.out").string());
            if (std::regex_search(out, m, http) && out.find("relay") != std::string::npos)
                return "http://" + m[1].str() + ":" + m[2].str();
            std::this_thread::sleep_for(50ms);
        }
        return "";
    }

    // Each with a seed of its own, as two players' devices: their generators differ until the
    // run's shared seed.
    bool StartGame(ChildProcess& p, const std::string& who, const std::string& url, int frames, int seed) {
        return p.Start({SNOWVAULT_GAME_BIN, "--headless", "--realtime", "--seed", std::to_string(seed), "--data-dir",
                        (dir / who).string(), "--frames",
                        std::to_string(frames), "--server", url, "--script", (dir / (who + ".txt")).string(),
                        "--dump", (dir / (who + "-final.json")).string()},
                       (dir / (who + ".out")).string(), (dir / (who + ".err")).string());
    }

    // The server's admin view at `path` ("/admin/lobbies"), or null.
    json Admin(const std::string& url, const std::string& path) {
        httplib::Client client(url);
        auto r = client.Get(path.c_str());
        return r && r->status == 200 ? json::parse(r->body, nullptr, false) : json();
    }

    // Waits for `done` on the file's dump, re-read every 100 ms, up to `limit`.
    std::optional<json> AwaitDump(const fs::path& file, const std::function<bool(const json&)>& done,
                                  std::chrono::seconds limit) {
        for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
            if (auto d = ReadDump(file); d && done(*d)) return d;
            std::this_thread::sleep_for(100ms);
        }
        return std::nullopt;
    }
};

TEST_F(ProcessesE2E, AHostAndAGuestMeetThroughTheServerSeeOneWorldAndTheHostReturnsWhenTheGuestIsKilled) {
    std::string url = StartServer();
    ASSERT_FALSE(url.empty()) << "the server printed no address";

    // The host: open a room, get ready, later pick the endless run and jump. It reports what it
    // shows in dumps: the lobby every quarter second until the run, the run, and then the notice
    // and the menu after the guest has gone.
    std::vector<Line> hostScript = OpenRoomLines();
    hostScript.insert(hostScript.end(), {
        {kHostReady, "click ButtonReady"},
        {kHostChooseEndless, "click ButtonEndless"},
        {kRunJump, "keydown space"},
        {kRunJump + 40, "keyup space"},
        {kRunDump, "screenshot " + (dir / "host-run.png").string()},
    });
    for (int i = 0; i < kRunDumps; ++i)
        hostScript.push_back({kRunDump + i * kAfterEvery, "dump " + RunDump("host", i).string()});
    for (int f = kFps; f < kHostChooseEndless; f += kAfterEvery)
        hostScript.push_back({f, "dump " + (dir / "host-lobby.json").string()});
    for (int f = kRunDump + kRunDumps * kAfterEvery; f < kHostQuit; f += kAfterEvery)
        hostScript.push_back({f, "dump " + (dir / ("host-after-" + std::to_string(f) + ".json")).string()});
    WriteScript(dir / "host.txt", hostScript);
    auto hostStarted = FileClock::now();
    ASSERT_TRUE(StartGame(host, "host", url, kHostQuit, 11));

    // The room code, as the host's room panel shows it.
    // The dump's file time also ties the host's frames to the wall clock.
    std::string code;
    int hostFrameAtCode = 0;
    FileClock::time_point hostWallAtCode;
    auto lobby = AwaitDump(
        dir / "host-lobby.json",
        [&](const json& d) {
            const json* o = FindObject(d, [](const std::string& p) { return Leaf(p) == "TxtCodeRoom"; });
            if (!o || FirstText(*o).empty() || FirstText(*o).find('-') != std::string::npos) return false;
            std::error_code ec;
            hostWallAtCode = fs::last_write_time(dir / "host-lobby.json", ec);
            // Rewritten since it was read: take the next one.
            if (ec || ReadDump(dir / "host-lobby.json") != d) return false;
            code = FirstText(*o);
            hostFrameAtCode = d["frame"].get<int>();
            return true;
        },
        60s);
    ASSERT_TRUE(lobby) << "the host showed no room code";
    ASSERT_LT(hostFrameAtCode, kHostReady - kGuestReady - 3 * kFps) << "the room came too late to play on";

    // Paced, a game's frame f ends f / 60 s after its first frame; the first frame comes after
    // start-up, which takes the guest about as long as it took the host.
    auto hostWall = [&](int hostFrame) {
        return hostWallAtCode + std::chrono::duration_cast<FileClock::duration>(
                                    std::chrono::duration<double>(double(hostFrame - hostFrameAtCode) / kFps));
    };
    auto startUp = hostWall(0) - hostStarted;
    auto guestStarted = FileClock::now();
    auto guestFrame = [&](int hostFrame) {
        double s = std::chrono::duration<double>(hostWall(hostFrame) - guestStarted - startUp).count();
        return static_cast<int>(std::lround(s * kFps));
    };
    std::vector<Line> guestScript = JoinRoomLines(code);
    guestScript.insert(guestScript.end(), {
        {kGuestReady, "click ButtonReady"},
        // The front penguin jumps further, onto the first floe.
        {guestFrame(kRunJump + kGuestJumpAfter), "keydown space"},
        {guestFrame(kRunJump + kGuestJumpAfter) + 55, "keyup space"},
        {guestFrame(kRunDump), "screenshot " + (dir / "guest-run.png").string()},
    });
    for (int i = 0; i < kRunDumps; ++i)
        guestScript.push_back({guestFrame(kRunDump) + i * kAfterEvery, "dump " + RunDump("guest", i).string()});
    WriteScript(dir / "guest.txt", guestScript);
    ASSERT_TRUE(StartGame(guest, "guest", url, guestFrame(kHostQuit) + 10 * kFps, 12));

    // Both in the run: of the two series of dumps, the two written closest in wall time.
    auto running = [](const json& d) { return d["scene"] == "Multiplayer"; };
    ASSERT_TRUE(AwaitDump(RunDump("host", kRunDumps - 1), running, std::chrono::seconds(kRunDump / kFps + 60)))
        << "the host's run dumps are missing or not in the run";
    ASSERT_TRUE(AwaitDump(RunDump("guest", kRunDumps - 1), running, 30s))
        << "the guest's run dumps are missing or not in the run";
    std::optional<json> hostRun, guestRun;
    auto apart = FileClock::duration::max();
    for (int i = 0; i < kRunDumps; ++i)
        for (int j = 0; j < kRunDumps; ++j) {
            auto gap = fs::last_write_time(RunDump("host", i)) - fs::last_write_time(RunDump("guest", j));
            if (gap < FileClock::duration::zero()) gap = -gap;
            if (gap < apart) {
                apart = gap;
                hostRun = ReadDump(RunDump("host", i));
                guestRun = ReadDump(RunDump("guest", j));
            }
        }
    ASSERT_TRUE(hostRun && guestRun);
    EXPECT_LT(apart, std::chrono::milliseconds(400)) << "the two timetables drifted apart";

    // The same floes with the same looks in the same places.
    auto hostFloes = Floes(*hostRun), guestFloes = Floes(*guestRun);
    EXPECT_GE(hostFloes.size(), 3u);
    ASSERT_EQ(hostFloes.size(), guestFloes.size());
    for (auto& [path, at] : hostFloes) {
        ASSERT_TRUE(guestFloes.count(path)) << path << " is not on the guest's screen";
        EXPECT_NEAR(at[0], guestFloes[path][0], 0.05f) << path;
        EXPECT_NEAR(at[1], guestFloes[path][1], 0.05f) << path;
    }
    // The same sky: the pictures that travel with the camera.
    auto sky = [](const json& d) {
        std::map<std::string, std::string> out;
        for (const json& o : d["objects"])
            if (o["path"].get<std::string>().rfind("Main Camera/", 0) == 0 && o.contains("sprite"))
                out[o["path"]] = o["sprite"];
        return out;
    };
    EXPECT_FALSE(sky(*hostRun).empty());
    EXPECT_EQ(sky(*hostRun), sky(*guestRun));
    // The same score, and a jump scored it.
    auto score = [](const json& d) {
        const json* o = FindObject(d, [](const std::string& p) { return Leaf(p) == "ScoreText"; });
        return o ? FirstText(*o) : std::string("?");
    };
    EXPECT_EQ(score(*hostRun), score(*guestRun));
    EXPECT_NE(score(*hostRun), "0");
    // Both penguins, each where the other screen shows it.
    for (const char* prefix : {"Host-", "Client-"}) {
        auto is = [&](const std::string& p) { return p.rfind(prefix, 0) == 0 && p.find('/') == std::string::npos; };
        const json* h = FindObject(*hostRun, is);
        const json* g = FindObject(*guestRun, is);
        ASSERT_TRUE(h && g) << prefix << " penguin missing";
        EXPECT_LT(Distance(*h, *g), 0.3f) << prefix << " penguin in different places";
    }

    // The guest's process dies; the host notices, tells its player and returns to the menu.
    auto hostFrameAt = [&](FileClock::time_point t) {
        return hostFrameAtCode + static_cast<int>(std::chrono::duration<double>(t - hostWallAtCode).count() * kFps);
    };
    int killFrame = hostFrameAt(FileClock::now());
    guest.Kill();
    EXPECT_EQ(host.Wait(std::chrono::seconds((kHostQuit - kRunDump) / kFps + 30)), 0);
    int noticeFrame = -1, menuFrame = -1;
    for (int f = kRunDump + kRunDumps * kAfterEvery; f < kHostQuit; f += kAfterEvery) {
        auto d = ReadDump(dir / ("host-after-" + std::to_string(f) + ".json"));
        if (!d) continue;
        if (noticeFrame < 0 && HasText(*d, "A player disconnected. Returning to lobby...")) noticeFrame = f;
        if (menuFrame < 0 && (*d)["scene"] == "Menu") menuFrame = f;
    }
    ASSERT_GT(noticeFrame, 0) << "the host never told its player";
    EXPECT_GT(menuFrame, noticeFrame);
    // The transport counts a silent peer as gone after 5 s.
    EXPECT_LE(noticeFrame - killFrame, 6 * kFps);
    auto final = ReadDump(dir / "host-final.json");
    ASSERT_TRUE(final);
    EXPECT_EQ((*final)["scene"], "Menu");
}

// The host leaves a room its guest is in, by "Leave room" or by vanishing with its lobby: the
// guest's screen tells its player, goes back to the lobby entry screen and nothing of the room
// runs on in either game (no repair, no hosting, no heartbeat, no relay refresh); the server
// holds no lobby and no allocation.
struct HostGone {
    const char* name;
    bool leaves;           // the host taps "Leave room" (else its process dies and its lobby expires)
    const char* notice;    // what the guest's screen says
};

class HostGoneE2E : public ProcessesE2E, public ::testing::WithParamInterface<HostGone> {};

// The log lines after `from` that tell of lobby work.
std::string LobbyWorkAfter(const std::string& log, size_t from) {
    std::string found;
    std::istringstream lines(log.substr(std::min(from, log.size())));
    for (std::string line; std::getline(lines, line);)
        for (const char* part : {"eartbeat", "RelayLifetime", "elay allocation", "econnect", "as host",
                                 "Continuous check", "join relay"})
            if (line.find(part) != std::string::npos) {
                found += line + "\n";
                break;
            }
    return found;
}

TEST_P(HostGoneE2E, TheGuestIsToldReturnsToTheEntryScreenAndNothingRunsOn) {
    const HostGone& c = GetParam();
    std::string url = StartServer(true);
    ASSERT_FALSE(url.empty()) << "the server printed no address";

    constexpr int kLeave = 26 * kFps;       // the guest has joined by then
    constexpr int kAfter = 20 * kFps;       // four rounds of the room's 5-second checks
    std::vector<Line> hostScript = OpenRoomLines();
    if (c.leaves) hostScript.push_back({kLeave, "click ButtonLeaveRoom"});
    for (int f = kFps; f < kLeave; f += kAfterEvery)
        hostScript.push_back({f, "dump " + (dir / "host-lobby.json").string()});
    WriteScript(dir / "host.txt", hostScript);
    ASSERT_TRUE(StartGame(host, "host", url, kLeave + kAfter, 21));

    std::string code;
    ASSERT_TRUE(AwaitDump(
        dir / "host-lobby.json",
        [&](const json& d) {
            const json* o = FindObject(d, [](const std::string& p) { return Leaf(p) == "TxtCodeRoom"; });
            if (!o || FirstText(*o).empty() || FirstText(*o).find('-') != std::string::npos) return false;
            code = FirstText(*o);
            return true;
        },
        60s))
        << "the host showed no room code";

    // The guest joins and then reports what it shows every quarter second.
    std::vector<Line> guestScript = JoinRoomLines(code);
    for (int f = kFps; f < kLeave + kAfter; f += kAfterEvery)
        guestScript.push_back({f, "dump " + (dir / "guest-now.json").string()});
    WriteScript(dir / "guest.txt", guestScript);
    ASSERT_TRUE(StartGame(guest, "guest", url, kLeave + kAfter, 22));

    // Both in the room: the server's lobby holds the two players, and the guest shows the room.
    auto twoInTheRoom = [&] {
        json lobbies = Admin(url, "/admin/lobbies");
        return lobbies.is_object() && lobbies["lobbies"].size() == 1 && lobbies["lobbies"][0]["players"].size() == 2;
    };
    for (auto end = std::chrono::steady_clock::now() + 40s; !twoInTheRoom() && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(twoInTheRoom()) << Admin(url, "/admin/lobbies").dump(1);
    auto inRoom = AwaitDump(
        dir / "guest-now.json",
        [&](const json& d) {
            return FindObject(d, [](const std::string& p) { return p.find("OnLobbyActivated/ButtonLeaveRoom") != std::string::npos; });
        },
        20s);
    ASSERT_TRUE(inRoom) << "the guest never showed the room";
    ASSERT_TRUE(!HasText(*inRoom, c.notice));

    if (!c.leaves) {
        std::string lobbyId = Admin(url, "/admin/lobbies")["lobbies"][0]["id"];
        host.Kill();
        httplib::Client admin(url);
        auto r = admin.Post(("/admin/lobbies/" + lobbyId + "/expire").c_str());
        ASSERT_TRUE(r && r->status == 200);
    }

    // The guest's screen: the notice, then the entry screen without the room.
    auto told = AwaitDump(dir / "guest-now.json", [&](const json& d) { return HasText(d, c.notice); }, 40s);
    ASSERT_TRUE(told) << "the guest was never told";
    auto told_at = std::chrono::steady_clock::now();
    const std::string guestLog = ReadWholeFile((dir / "guest.err").string());
    size_t ended = guestLog.find("[LobbyLifecycle] Lobby ended");
    ASSERT_NE(ended, std::string::npos);
    EXPECT_EQ(guest.Wait(std::chrono::seconds(kAfter / kFps + 30)), 0);
    if (c.leaves) {
        EXPECT_EQ(host.Wait(30s), 0);
    }
    EXPECT_GT(std::chrono::steady_clock::now() - told_at, 10s) << "the guest did not play on long enough to tell";
    auto last = ReadDump(dir / "guest-final.json");
    ASSERT_TRUE(last);
    EXPECT_EQ((*last)["scene"], "Menu");
    EXPECT_FALSE(FindObject(*last, [](const std::string& p) { return p.find("OnLobbyActivated") != std::string::npos; }))
        << "the room is still shown";
    EXPECT_TRUE(FindObject(*last, [](const std::string& p) { return Leaf(p) == "ButtonJoin"; }))
        << "the lobby entry screen is not shown";

    // Nothing of the room ran on after it ended, in either game.
    const std::string fullGuestLog = ReadWholeFile((dir / "guest.err").string());
    size_t endLine = fullGuestLog.find('\n', ended);
    EXPECT_EQ(LobbyWorkAfter(fullGuestLog, endLine), "");
    if (c.leaves) {
        const std::string hostLog = ReadWholeFile((dir / "host.err").string());
        size_t hostEnded = hostLog.find("[LobbyLifecycle] Lobby ended");
        ASSERT_NE(hostEnded, std::string::npos);
        EXPECT_EQ(LobbyWorkAfter(hostLog, hostLog.find('\n', hostEnded)), "");
    }
    // The server holds nothing of the room once a dead host's binding has gone silent.
    auto serverClean = [&] {
        json lobbies = Admin(url, "/admin/lobbies"), relay = Admin(url, "/admin/relay");
        return lobbies.is_object() && lobbies["lobbies"].empty() && relay.is_object() && relay["allocations"].empty();
    };
    for (auto end = std::chrono::steady_clock::now() + 20s; !serverClean() && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(250ms);
    EXPECT_TRUE(serverClean()) << Admin(url, "/admin/lobbies").dump(1) << Admin(url, "/admin/relay").dump(1);
}

INSTANTIATE_TEST_SUITE_P(Ways, HostGoneE2E,
                         ::testing::Values(HostGone{"LeaveRoom", true, "Host has disconnected!"},
                                           HostGone{"Vanished", false, "Host has disconnected!"}),
                         [](const ::testing::TestParamInfo<HostGone>& i) { return std::string(i.param.name); });

}  // namespace
