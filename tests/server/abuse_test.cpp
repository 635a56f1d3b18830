// The back end under abuse, over real sockets: clients that trickle their requests or hold many
// connections must not keep others from being answered, and one address or one player cannot
// fill the server with lobbies. Every refusal is the API's failure form.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/online/reasons.h"
#include "tests/server/server_fixture.h"

namespace servertest {
namespace {

// A TCP connection to the server from a chosen loopback address.
class RawClient {
public:
    RawClient(uint16_t port, const char* from = "127.0.0.1") {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from, &local.sin_addr);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    }
    ~RawClient() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool connected() const { return connected_; }
    bool Send(const std::string& bytes) {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }
    // Everything the server sends until it closes the connection, or `waitMs` passes.
    std::string ReadAll(int waitMs) {
        std::string got;
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        for (;;) {
            int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now())
                               .count());
            if (left <= 0) return got;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, left) <= 0) return got;
            char buffer[4096];
            ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) return got;
            got.append(buffer, size_t(n));
        }
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

// The JSON body of a whole answer, and its status line's code.
Reply ParseAnswer(const std::string& answer) {
    Reply r;
    if (answer.rfind("HTTP/1.1 ", 0) != 0) return r;
    r.status = std::atoi(answer.c_str() + 9);
    size_t body = answer.find("\r\n\r\n");
    if (body != std::string::npos) r.body = json::parse(answer.substr(body + 4), nullptr, false);
    return r;
}

std::string Request(const std::string& method, const std::string& path, const std::string& token,
                    const std::string& body, const std::string& extraHeaders = "") {
    std::string head = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + extraHeaders;
    if (!token.empty()) head += "Authorization: Bearer " + token + "\r\n";
    head += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    return head + body;
}

class SlowClientTest : public ServerTest {
protected:
    void Configure(server::ServerOptions& o) override {
        o.httpThreads = 12;  // far fewer workers than slow clients
        o.settings.requestReadTimeoutMs = 1500;
        o.settings.maxConnectionsPerAddress = 200;
    }
};

TEST_F(SlowClientTest, ANormalRequestIsAnsweredWhileAHundredSlowClientsTrickleAndTheyAreCutOff) {
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < 100; ++i) {
        slow.push_back(std::make_unique<RawClient>(srv->httpPort()));
        ASSERT_TRUE(slow.back()->connected());
        ASSERT_TRUE(slow.back()->Send("POST /v1/auth/anonymous HTTP/1.1\r\nHost: x\r\n"));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (auto& c : slow) c->Send("X-Trickle: 1\r\n");

    // A player's sign-in goes through at once; the slow ones hold no worker.
    Http player(srv->httpPort());
    Reply r = player.Call("POST", "/v1/auth/anonymous", "", json{{"deviceSecret", std::string(40, 'p')}});
    EXPECT_EQ(r.status, 200) << r.body.dump();

    // Each trickler is told it took too long, in the failure form, and is closed.
    int timedOut = 0;
    for (auto& c : slow) {
        Reply answer = ParseAnswer(c->ReadAll(5000));
        timedOut += answer.status == 408 && answer.reason() == online::kHttpRequestTimeout &&
                    answer.body["message"].is_string();
    }
    EXPECT_EQ(timedOut, 100);
    EXPECT_EQ(player.Call("GET", "/v1/lobbies/joined", r.body.value("token", "")).status, 200);
}

TEST_F(SlowClientTest, MalformedAndOversizedHeadsAreRefusedInTheFailureForm) {
    struct Case {
        const char* label;
        std::string bytes;
        int status, reason;
    };
    const std::vector<Case> cases = {
        {"chunked body", "POST /v1/lobbies HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 400, online::kHttpBadRequest},
        {"bad length", "POST /v1/lobbies HTTP/1.1\r\nContent-Length: 12abc\r\n\r\n", 400, online::kHttpBadRequest},
        // The workers end a line at a lone LF: these would carry a peer address of the client's
        // choosing past the gate, which strips the header only from the lines it sees.
        {"lone LF in a header", "GET /v1/lobbies/joined HTTP/1.1\r\nX-A: a\nX-Snowvault-Peer: 9.9.9.9\r\n\r\n", 400,
         online::kHttpBadRequest},
        {"lone LF in the request line", "GET /v1/lobbies/joined HTTP/1.1\nX-Snowvault-Peer: 9.9.9.9\r\n\r\n", 400,
         online::kHttpBadRequest},
        {"lone CR", "GET /v1/lobbies/joined HTTP/1.1\r\nX-A: a\rX-Snowvault-Peer: 9.9.9.9\r\n\r\n", 400,
         online::kHttpBadRequest},
        {"body too large", "POST /v1/lobbies HTTP/1.1\r\nContent-Length: 99999999\r\n\r\n", 413,
         online::kLobbyLimitExceeded},
        {"save too large", "PUT /v1/games/saves/a HTTP/1.1\r\nContent-Length: 99999999\r\n\r\n", 413,
         online::kGamesLimitExceeded},
        {"head too large", "GET /v1/lobbies/joined HTTP/1.1\r\nX-Pad: " + std::string(20000, 'a'), 431,
         online::kHttpHeadTooLarge},
    };
    for (const Case& c : cases) {
        RawClient client(srv->httpPort());
        ASSERT_TRUE(client.connected()) << c.label;
        client.Send(c.bytes);
        Reply answer = ParseAnswer(client.ReadAll(5000));
        EXPECT_EQ(answer.status, c.status) << c.label;
        EXPECT_EQ(answer.reason(), c.reason) << c.label;
    }
}

class ConnectionCapTest : public ServerTest {
protected:
    void Configure(server::ServerOptions& o) override { o.settings.maxConnectionsPerAddress = 4; }
};

TEST_F(ConnectionCapTest, OneAddressHoldsOnlyItsShareOfConnections) {
    std::vector<std::unique_ptr<RawClient>> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(std::make_unique<RawClient>(srv->httpPort(), "127.0.0.2"));
        ASSERT_TRUE(held.back()->connected());
    }
    RawClient extra(srv->httpPort(), "127.0.0.2");
    Reply refused = ParseAnswer(extra.ReadAll(5000));
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.reason(), online::kHttpTooManyConnections);
    EXPECT_TRUE(refused.body["message"].is_string());

    // Other addresses are served, and the capped one again once it lets a connection go.
    Player p = NewPlayer("other-address");
    EXPECT_FALSE(p.token.empty());
    held.pop_back();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    RawClient again(srv->httpPort(), "127.0.0.2");
    again.Send(Request("GET", "/v1/lobbies/joined", p.token, ""));
    EXPECT_EQ(ParseAnswer(again.ReadAll(5000)).status, 200);
}

class LobbyFloodTest : public ServerTest {
protected:
    void Configure(server::ServerOptions& o) override {
        o.settings.lobbyCreateBurst = 8;
        o.settings.maxHostedLobbies = server::Settings{}.maxHostedLobbies;
    }
    // Creates a lobby over a connection from `from`; the answer as it came.
    Reply CreateFrom(const char* from, const Player& p, const std::string& extraHeaders = "") {
        RawClient c(srv->httpPort(), from);
        c.Send(Request("POST", "/v1/lobbies", p.token, R"({"name":"NameLobby1","maxPlayers":2})", extraHeaders));
        return ParseAnswer(c.ReadAll(5000));
    }
};

TEST_F(LobbyFloodTest, OnePlayerHostsOnlyAFewLiveLobbies) {
    Player host = NewPlayer("hoarder");
    std::vector<std::string> ids;
    for (int i = 0; i < 3; ++i) ids.push_back(CreateLobby(host)["id"]);
    ASSERT_EQ(server::Settings{}.maxHostedLobbies, 3u);
    Reply fourth = http->Call("POST", "/v1/lobbies", host.token, json{{"name", "NameLobby9"}, {"maxPlayers", 2}});
    EXPECT_EQ(fourth.status, 413);
    EXPECT_EQ(fourth.reason(), online::kLobbyLimitExceeded);
    EXPECT_EQ(fourth.body["message"], "hosts too many lobbies; delete one first");
    EXPECT_EQ(AdminLobbies()["lobbies"].size(), 3u);
    // Joining another player's lobby is not hosting one.
    json other = CreateLobby(NewPlayer("other-host"));
    EXPECT_EQ(Join(host, other["lobbyCode"]).status, 200);
    // Deleting one makes room again.
    ASSERT_EQ(http->Call("DELETE", "/v1/lobbies/" + ids[0], host.token).status, 200);
    EXPECT_EQ(http->Call("POST", "/v1/lobbies", host.token, json{{"name", "NameLobby9"}, {"maxPlayers", 2}}).status, 200);
}

TEST_F(LobbyFloodTest, OneAddressCreatesOnlyABurstOfLobbiesWhateverPlayersItSignsIn) {
    int created = 0;
    Reply last;
    for (int i = 0; i < 12; ++i) {
        Player p = NewPlayer("flood" + std::to_string(i));
        // A made-up peer header does not change the address the limit counts.
        last = CreateFrom("127.0.0.4", p, "X-Snowvault-Peer: 10.0.0." + std::to_string(i) + "\r\n");
        created += last.status == 200;
    }
    EXPECT_EQ(created, 8);
    EXPECT_EQ(last.status, 429);
    EXPECT_EQ(last.reason(), online::kLobbyRateLimited);
    EXPECT_EQ(last.body["message"], "too many lobbies created from this address; wait a little");
    // Another address still creates.
    EXPECT_EQ(CreateFrom("127.0.0.5", NewPlayer("elsewhere")).status, 200);
}

}  // namespace
}  // namespace servertest
