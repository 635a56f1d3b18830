// Seeded fuzzing of the JSON request handlers: mutated bodies of every write endpoint must get a
// well-formed answer (success or a 4xx with a reason), never a 5xx, and the server stays usable.
#include <random>

#include "platform/online/reasons.h"
#include "tests/server/server_fixture.h"

namespace servertest {
namespace {

using FuzzHttpTest = ServerTest;

// Each test body starts as valid JSON, is damaged by one to three random edits and is sent as a
// player with a live token; only the shape of the answer is checked, since the outcome of a given
// edit is not known beforehand. The generator is passed by reference, so all bodies come from one
// seeded stream and a failing body can be met again.
std::string Mutate(std::string s, std::mt19937& rng) {
    static const std::string kTokens[] = {"{", "}", "[", "]", "\"", ":", ",", "null", "true", "1e999", "-0",
                                          "\\u0000", "\\ud800", "\xC3\x28", "\xFF", "99999999999999999999"};
    int edits = 1 + int(rng() % 3);
    // An erase can leave nothing, and the next rng() % s.size() would then divide by zero.
    for (int k = 0; k < edits && !s.empty(); ++k) {
        size_t at = rng() % s.size();
        switch (rng() % 4) {
        case 0: s[at] = char(rng()); break;
        // Takes one to four bytes; erase stops at the end of the string, so a start on the last
        // byte is fine.
        case 1: s.erase(at, 1 + rng() % 4); break;
        case 2: s.insert(at, kTokens[rng() % std::size(kTokens)]); break;
        case 3: s.insert(at, s.substr(rng() % s.size(), rng() % 16)); break;
        }
    }
    return s;
}

TEST_F(FuzzHttpTest, MutatedBodiesGetWellFormedRefusals) {
    Player host = NewPlayer("host");
    Player guest = NewPlayer("guest");
    json l = CreateLobby(host, 2);
    std::string id = l["id"];
    ASSERT_EQ(Join(guest, l["lobbyCode"]).status, 200);
    std::string L = "/v1/lobbies/" + id;
    struct Target {
        std::string method, path, seed;
        const Player* actor;
    };
    std::vector<Target> targets = {
        {"POST", "/v1/auth/anonymous", R"({"deviceSecret":"abcdefghijklmnopqrstuvwxyz0123456789"})", &host},
        {"POST", "/v1/lobbies", R"({"name":"NameLobby1","maxPlayers":2,"isPrivate":true,"data":{"K":{"value":"v","visibility":"public"}}})", &host},
        {"POST", "/v1/lobbies/join", R"({"code":")" + l["lobbyCode"].get<std::string>() + R"("})", &guest},
        {"PATCH", L + "/data", R"({"data":{"PenguinLobby":{"value":"AB12CD","visibility":"member"},"X":null}})", &host},
        {"PATCH", L + "/players/" + guest.id + "/data", R"({"data":{"PlayerName":{"value":"Pingu"}}})", &guest},
        {"POST", "/v1/relay/allocations", R"({"maxConnections":1,"region":null,"connectionType":"udp"})", &host},
        {"POST", "/v1/relay/join", R"({"joinCode":"ABCDEF","connectionType":"udp"})", &guest},
    };
    std::mt19937 rng(4242);
    int refused = 0;
    for (int i = 0; i < 1400; ++i) {
        // Seven targets take turns, so 1400 rounds give each 200 bodies.
        const Target& t = targets[size_t(i) % targets.size()];
        std::string body = Mutate(t.seed, rng);
        Reply r = http->Call(t.method, t.path, t.actor->token, body);
        ASSERT_NE(r.status, 0) << body;
        ASSERT_LT(r.status, 500) << t.path << " " << body << " -> " << r.body.dump();
        // Some edits leave a body valid, for example a changed letter inside a name, so a 200 is
        // accepted here.
        if (r.status != 200) {
            ++refused;
            ASSERT_TRUE(r.body.is_object() && r.body["reason"].is_number_integer() && r.body["message"].is_string())
                << body;
        }
    }
    // More than half must be refused, or the edits would hardly reach the error paths.
    EXPECT_GT(refused, 700);
    // Still the same lobby, still serving its members.
    Reply g = http->Call("GET", L, guest.token);
    ASSERT_EQ(g.status, 200);
    EXPECT_EQ(g.body["hostId"], host.id);
    EXPECT_EQ(g.body["players"].size(), 2u);
}

}  // namespace
}  // namespace servertest
