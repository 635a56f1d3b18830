// A real snowvault-server in-process on ephemeral loopback ports, a manual clock, and a small
// HTTP/JSON caller for the tests.
#pragma once
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "server/server.h"

namespace servertest {

using nlohmann::json;

struct Reply {
    int status = 0;  // 0: no answer
    json body;
    int reason() const { return body.is_object() && body.contains("reason") ? body["reason"].get<int>() : 0; }
};

struct Player {
    std::string id;
    std::string token;
};

class Http {
public:
    explicit Http(uint16_t port) : client_("127.0.0.1", port) {
        client_.set_read_timeout(30, 0);
        client_.set_keep_alive(true);
        client_.set_tcp_nodelay(true);
    }
    Reply Call(const std::string& method, const std::string& path, const std::string& token = "",
               const std::string& body = "") {
        httplib::Request req;
        req.method = method;
        req.path = path;
        if (!token.empty()) req.headers.emplace("Authorization", "Bearer " + token);
        if (!body.empty() || method == "POST" || method == "PATCH") {
            req.body = body;
            req.headers.emplace("Content-Type", "application/json");
        }
        auto r = client_.send(req);
        Reply out;
        if (!r) return out;
        out.status = r->status;
        out.body = json::parse(r->body, nullptr, false);
        return out;
    }
    Reply Call(const std::string& method, const std::string& path, const std::string& token, const json& body) {
        return Call(method, path, token, body.dump());
    }

private:
    httplib::Client client_;
};

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock = std::make_shared<server::ManualClock>();
        server::ServerOptions o;
        o.httpPort = 0;
        o.relayPort = 0;
        o.admin = true;
        o.httpThreads = 24;
        o.clock = clock;
        o.log = std::make_shared<server::Logger>(server::LogLevel::Off);
        // The manual clock never refills rate buckets: leave room for long tests.
        o.settings.requestBurst = 100000;
        o.settings.joinBurst = 100000;
        o.settings.signInBurst = 100000;
        o.settings.lobbyCreateBurst = 100000;
        // Tests of other limits let one player host many lobbies; the hosting cap has its own test.
        o.settings.maxHostedLobbies = 1000;
        Configure(o);
        srv = std::make_unique<server::Server>(o);
        ASSERT_TRUE(srv->Start());
        http = std::make_unique<Http>(srv->httpPort());
    }
    void TearDown() override {
        http.reset();
        if (srv) srv->Stop();
    }
    // Lets a test change options before the start.
    virtual void Configure(server::ServerOptions&) {}

    Player SignIn(const std::string& deviceSecret) {
        Reply r = http->Call("POST", "/v1/auth/anonymous", "", json{{"deviceSecret", deviceSecret}});
        EXPECT_EQ(r.status, 200) << r.body.dump();
        return Player{r.body.value("playerId", ""), r.body.value("token", "")};
    }
    // A player with a fresh device secret derived from `name`.
    Player NewPlayer(const std::string& name) {
        std::string secret = name;
        while (secret.size() < 40) secret += "_device";
        return SignIn(secret);
    }
    // Creates a lobby and answers its JSON.
    json CreateLobby(const Player& host, int maxPlayers = 2, bool isPrivate = true, json data = json::object()) {
        json body{{"name", "NameLobby4242"}, {"maxPlayers", maxPlayers}, {"isPrivate", isPrivate}};
        if (!data.empty()) body["data"] = data;
        Reply r = http->Call("POST", "/v1/lobbies", host.token, body);
        EXPECT_EQ(r.status, 200) << r.body.dump();
        return r.body;
    }
    Reply Join(const Player& p, const std::string& code) {
        return http->Call("POST", "/v1/lobbies/join", p.token, json{{"code", code}});
    }
    // Every lobby as the admin hook shows it (the whole server state a test compares).
    json AdminLobbies() { return http->Call("GET", "/admin/lobbies").body; }
    json AdminRelay() { return http->Call("GET", "/admin/relay").body; }

    std::shared_ptr<server::ManualClock> clock;
    std::unique_ptr<server::Server> srv;
    std::unique_ptr<Http> http;
};

}  // namespace servertest
