// Sign-in and tokens, and malformed requests: each refused with a clear reason, none changing
// anything.
#include "platform/online/reasons.h"
#include "tests/server/server_fixture.h"

namespace servertest {
namespace {

using namespace online;

using AuthTest = ServerTest;

// The player id follows from the device secret, while each sign-in issues a fresh token. The first
// token is used after the second was issued, which shows that a new sign-in does not revoke the
// earlier one.
TEST_F(AuthTest, SameDeviceSecretIsTheSamePlayerAndTokensDiffer) {
    Player a1 = SignIn("device-secret-aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
    Player a2 = SignIn("device-secret-aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
    Player b = SignIn("device-secret-bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb");
    EXPECT_EQ(a1.id, a2.id);
    EXPECT_NE(a1.token, a2.token);
    EXPECT_NE(a1.id, b.id);
    // Both tokens of one device work at once.
    EXPECT_EQ(http->Call("GET", "/v1/lobbies/joined", a1.token).status, 200);
    EXPECT_EQ(http->Call("GET", "/v1/lobbies/joined", a2.token).status, 200);
}

TEST_F(AuthTest, TheCallerIsAlwaysTheTokensPlayer) {
    Player host = NewPlayer("host");
    Player other = NewPlayer("other");
    // A body that names a player is refused, never obeyed.
    Reply r = http->Call("POST", "/v1/lobbies", other.token,
                         json{{"name", "L"}, {"maxPlayers", 2}, {"playerId", host.id}});
    // Only the extra field is out of place here, so unknown fields have to be rejected rather than
    // skipped.
    EXPECT_EQ(r.reason(), kLobbyInvalidRequest);
    json l = CreateLobby(other);
    EXPECT_EQ(l["hostId"], other.id);
}

TEST_F(AuthTest, ExpiredTokensAreRefused) {
    Player p = NewPlayer("p");
    // One millisecond past seven days, 604,800,001 ms, on the test's own clock, so nothing has to
    // wait.
    clock->Advance(7LL * 24 * 3600 * 1000 + 1);
    Reply r = http->Call("GET", "/v1/lobbies/joined", p.token);
    EXPECT_EQ(r.status, 401);
    EXPECT_EQ(r.reason(), kLobbyUnauthorized);
    // The same expired token gets a different reason code from each service, lobby and relay;
    // clients see the code of the API they called.
    EXPECT_EQ(http->Call("POST", "/v1/relay/allocations", p.token, json::object()).reason(), kRelayUnauthorized);
    // Signing in again with the same secret gives the same player a working token.
    Player again = NewPlayer("p");
    EXPECT_EQ(again.id, p.id);
    EXPECT_EQ(http->Call("GET", "/v1/lobbies/joined", again.token).status, 200);
}

TEST_F(AuthTest, BadTokensAndBadSignInsAreRefused) {
    Player p = NewPlayer("p");
    std::string forged = p.token;
    // Changes the last character to one that surely differs, keeping the length. Writing 'A'
    // without the check would leave a token that already ends in 'A' valid, and the case would
    // fail.
    forged.back() = forged.back() == 'A' ? 'B' : 'A';
    // The first string is the whole Authorization value and the second a label for failures. The
    // last entry is a working token with one character added, so matching only the beginning of a
    // token is not enough.
    std::vector<std::pair<std::string, std::string>> headers = {
        {"", "no header"},
        {"Basic " + p.token, "wrong scheme"},
        {"Bearer ", "empty token"},
        {"Bearer sv1.x.y", "malformed"},
        {"Bearer " + forged, "wrong secret"},
        {"Bearer " + p.token + "x", "too long"},
    };
    for (const auto& [h, what] : headers) {
        // Uses a plain client because the header value must be sent exactly as written, including
        // a wrong scheme or an empty token.
        httplib::Client c("127.0.0.1", srv->httpPort());
        httplib::Headers hs;
        // The first case sends no Authorization header at all, which is different from sending an
        // empty one.
        if (!h.empty()) hs.emplace("Authorization", h);
        auto lobby = c.Get("/v1/lobbies/joined", hs);
        // The result is empty when the request itself failed, and reading its status would then be
        // invalid, so the test stops here.
        ASSERT_TRUE(lobby) << what;
        EXPECT_EQ(lobby->status, 401) << what;
        EXPECT_EQ(json::parse(lobby->body)["reason"], kLobbyUnauthorized) << what;
        auto relay = c.Post("/v1/relay/allocations", hs, "{}", "application/json");
        ASSERT_TRUE(relay) << what;
        EXPECT_EQ(json::parse(relay->body)["reason"], kRelayUnauthorized) << what;
    }
    // The last two secrets are built on 40 letters, long enough to be accepted, so the space in
    // one and the extra playerId in the other are what gets refused.
    for (const std::string& body : {std::string("{}"), std::string("not json"), std::string("[]"),
                                    json{{"deviceSecret", "short"}}.dump(), json{{"deviceSecret", 12345}}.dump(),
                                    json{{"deviceSecret", std::string(40, 'a') + " space"}}.dump(),
                                    json{{"deviceSecret", std::string(40, 'a')}, {"playerId", "x"}}.dump()}) {
        Reply r = http->Call("POST", "/v1/auth/anonymous", "", body);
        EXPECT_EQ(r.status, 400) << body;
        EXPECT_EQ(r.reason(), kAuthInvalidRequest) << body;
    }
}

class MalformedTest : public ServerTest {};

// Takes the admin view of a lobby with two members, sends each bad request with the host's valid
// token, then compares the view again. Using the host keeps missing rights from being the cause of
// a refusal.
TEST_F(MalformedTest, BadLobbyRequestsAreRefusedAndChangeNothing) {
    Player host = NewPlayer("host");
    Player guest = NewPlayer("guest");
    json l = CreateLobby(host);
    std::string id = l["id"];
    // Must succeed before the snapshot, so that a bad request which dropped or altered a member
    // would show in the comparison.
    ASSERT_EQ(Join(guest, l["lobbyCode"]).status, 200);
    json before = AdminLobbies();

    // These fragments carry their own quotes and are spliced into the bodies by hand, because
    // json::dump() throws on invalid UTF-8. 0xC3 opens a two-byte character, but 0x28 is an
    // ordinary '('.
    const std::string badUtf8 = "\"bad \xC3\x28 utf8\"";     // invalid continuation byte
    const std::string overlong = "\"\xC0\xAF\"";              // overlong '/'
    // The doubled backslash sends the escape as plain ASCII text, so the bytes are valid UTF-8 and
    // the fault appears only when the JSON string is decoded.
    const std::string surrogate = "\"\\ud800\"";              // lone surrogate escape
    struct Case {
        const char* what;
        std::string method, path, body;
        int reason;
    };
    // Both paths point at things that exist and belong to the caller, so the cases using them are
    // refused for their body or query and not for an unknown lobby.
    std::string L = "/v1/lobbies/" + id;
    std::string mine = L + "/players/" + host.id + "/data";
    // In the raw string of the newline case, \n stays a JSON escape, so the body parses and the
    // name itself is at fault. The huge maxPlayers is 2^64 - 1, which fits an unsigned 64-bit
    // integer but would become -1 if narrowed to a signed one. Sizes have their own reason: a
    // 5000-character value and a 300,000-character body expect kLobbyLimitExceeded instead of
    // kLobbyInvalidRequest.
    std::vector<Case> cases = {
        {"not JSON", "POST", "/v1/lobbies", "{name:", kLobbyInvalidRequest},
        {"array body", "POST", "/v1/lobbies", "[1,2]", kLobbyInvalidRequest},
        {"empty body", "POST", "/v1/lobbies", "", kLobbyInvalidRequest},
        {"name missing", "POST", "/v1/lobbies", R"({"maxPlayers":2})", kLobbyInvalidRequest},
        {"name a number", "POST", "/v1/lobbies", R"({"name":5,"maxPlayers":2})", kLobbyInvalidRequest},
        {"name empty", "POST", "/v1/lobbies", R"({"name":"","maxPlayers":2})", kLobbyInvalidRequest},
        {"name with a newline", "POST", "/v1/lobbies", R"({"name":"a\nb","maxPlayers":2})", kLobbyInvalidRequest},
        {"name too long", "POST", "/v1/lobbies", json{{"name", std::string(65, 'n')}, {"maxPlayers", 2}}.dump(),
         kLobbyInvalidRequest},
        {"name invalid UTF-8", "POST", "/v1/lobbies", "{\"name\":" + badUtf8 + ",\"maxPlayers\":2}", kLobbyInvalidRequest},
        {"name overlong UTF-8", "POST", "/v1/lobbies", "{\"name\":" + overlong + ",\"maxPlayers\":2}", kLobbyInvalidRequest},
        {"name lone surrogate", "POST", "/v1/lobbies", "{\"name\":" + surrogate + ",\"maxPlayers\":2}", kLobbyInvalidRequest},
        {"maxPlayers a string", "POST", "/v1/lobbies", R"({"name":"n","maxPlayers":"2"})", kLobbyInvalidRequest},
        {"maxPlayers a float", "POST", "/v1/lobbies", R"({"name":"n","maxPlayers":2.5})", kLobbyInvalidRequest},
        {"maxPlayers a bool", "POST", "/v1/lobbies", R"({"name":"n","maxPlayers":true})", kLobbyInvalidRequest},
        {"maxPlayers zero", "POST", "/v1/lobbies", R"({"name":"n","maxPlayers":0})", kLobbyInvalidRequest},
        {"maxPlayers huge", "POST", "/v1/lobbies", R"({"name":"n","maxPlayers":18446744073709551615})",
         kLobbyInvalidRequest},
        {"isPrivate a string", "POST", "/v1/lobbies", R"({"name":"n","maxPlayers":2,"isPrivate":"yes"})",
         kLobbyInvalidRequest},
        {"data not an object", "POST", "/v1/lobbies", R"({"name":"n","maxPlayers":2,"data":[]})", kLobbyInvalidRequest},
        {"join code a number", "POST", "/v1/lobbies/join", R"({"code":123456})", kLobbyInvalidRequest},
        {"join code with bad letters", "POST", "/v1/lobbies/join", R"({"code":"O0O0O0"})", kLobbyInvalidRequest},
        {"patch without data", "PATCH", L + "/data", R"({})", kLobbyInvalidRequest},
        {"patch value a number", "PATCH", L + "/data", R"({"data":{"K":{"value":5}}})", kLobbyInvalidRequest},
        {"patch value bare string", "PATCH", L + "/data", R"({"data":{"K":"v"}})", kLobbyInvalidRequest},
        {"patch bad visibility", "PATCH", L + "/data", R"({"data":{"K":{"value":"v","visibility":"secret"}}})",
         kLobbyInvalidRequest},
        {"patch extra field", "PATCH", L + "/data", R"({"data":{"K":{"value":"v","ttl":5}}})", kLobbyInvalidRequest},
        {"patch key with a space", "PATCH", L + "/data", R"({"data":{"bad key":{"value":"v"}}})", kLobbyInvalidRequest},
        {"patch empty key", "PATCH", L + "/data", R"({"data":{"":{"value":"v"}}})", kLobbyInvalidRequest},
        {"patch key too long", "PATCH", L + "/data",
         json{{"data", {{std::string(65, 'k'), {{"value", "v"}}}}}}.dump(), kLobbyInvalidRequest},
        {"patch value invalid UTF-8", "PATCH", mine, "{\"data\":{\"K\":{\"value\":" + badUtf8 + "}}}",
         kLobbyInvalidRequest},
        {"patch value too large", "PATCH", mine,
         json{{"data", {{"K", {{"value", std::string(5000, 'v')}}}}}}.dump(), kLobbyLimitExceeded},
        {"body over the size limit", "PATCH", mine,
         json{{"data", {{"K", {{"value", std::string(300000, 'v')}}}}}}.dump(), kLobbyLimitExceeded},
        {"events since missing", "GET", L + "/events", "", kLobbyInvalidRequest},
        {"events since negative", "GET", L + "/events?since=-1", "", kLobbyInvalidRequest},
        {"events since text", "GET", L + "/events?since=abc", "", kLobbyInvalidRequest},
        {"unknown endpoint", "GET", "/v1/lobbies/" + id + "/nothing", "", kLobbyInvalidRequest},
    };
    for (const Case& c : cases) {
        Reply r = http->Call(c.method, c.path, host.token, c.body);
        // The status is held only to the 4xx range, since the cases do not share one code; the
        // reason is what must match exactly. A 5xx would mean the server failed on the input
        // instead of refusing it.
        EXPECT_GE(r.status, 400) << c.what;
        EXPECT_LT(r.status, 500) << c.what;
        EXPECT_EQ(r.reason(), c.reason) << c.what << ": " << r.body.dump();
        // value() throws if the body is not a JSON object, so this also requires the failure form
        // with a message in it.
        EXPECT_FALSE(r.body.value("message", "").empty()) << c.what;
    }
    // Compared once after all cases: a difference shows that some request had an effect, but not
    // which one.
    EXPECT_EQ(AdminLobbies(), before);
}

TEST_F(MalformedTest, BadRelayRequestsAreRefused) {
    Player p = NewPlayer("p");
    json before = AdminRelay();
    struct Case {
        const char* what;
        std::string path, body;
        int reason;
    };
    // An unknown code and a garbage one expect the same reason, not found, while a missing or
    // non-string code is an invalid request. A new case has to pick its reason by that split.
    std::vector<Case> cases = {
        {"not JSON", "/v1/relay/allocations", "{", kRelayInvalidRequest},
        {"two connections", "/v1/relay/allocations", R"({"maxConnections":2})", kRelayInvalidRequest},
        {"connections a string", "/v1/relay/allocations", R"({"maxConnections":"1"})", kRelayInvalidRequest},
        {"unserved connection type", "/v1/relay/allocations", R"({"connectionType":"dtls"})", kRelayInvalidRequest},
        {"region a number", "/v1/relay/allocations", R"({"region":3})", kRelayInvalidRequest},
        {"unknown field", "/v1/relay/allocations", R"({"owner":"x"})", kRelayInvalidRequest},
        {"join code missing", "/v1/relay/join", R"({})", kRelayInvalidRequest},
        {"join code a number", "/v1/relay/join", R"({"joinCode":7})", kRelayInvalidRequest},
        {"join code unknown", "/v1/relay/join", R"({"joinCode":"ABCDEF"})", kRelayJoinCodeNotFound},
        {"join code garbage", "/v1/relay/join", R"({"joinCode":"<script>"})", kRelayJoinCodeNotFound},
    };
    for (const Case& c : cases) {
        Reply r = http->Call("POST", c.path, p.token, c.body);
        EXPECT_EQ(r.reason(), c.reason) << c.what << ": " << r.body.dump();
        EXPECT_FALSE(r.body.value("message", "").empty()) << c.what;
    }
    // No allocation was made in this test, so this id cannot match one, and the reason is the
    // allocation's own and not that of a join code.
    Reply unknown = http->Call("GET", "/v1/relay/allocations/" + std::string(32, 'a') + "/joincode", p.token);
    EXPECT_EQ(unknown.reason(), kRelayAllocationNotFound);
    // Only the allocation list has to be unchanged; other fields of the admin answer may differ.
    EXPECT_EQ(AdminRelay()["allocations"], before["allocations"]);
}

}  // namespace
}  // namespace servertest
