// An HTTP hop between one device and the server that can hold chosen requests before they reach
// the server, until the test lets them go: it orders one device's calls against another's.
#pragma once
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace lobbytest {

// Runs a local HTTP server that forwards what it receives to the server's port and copies the
// answer back, parking the requests a matcher picks. HoldWhen sets the matcher; a handler thread
// in Pass then waits on wake_ until Release or the destructor clears it. mutex_ guards match_ and
// stopping_, and the matcher runs under it, so a matcher must not call HoldWhen or Release.
// Setting a different matcher does not free requests already parked.
class HoldingProxy {
public:
    // Which requests wait: (method, path, body).
    using Match = std::function<bool(const std::string&, const std::string&, const std::string&)>;

    explicit HoldingProxy(uint16_t serverPort) : serverPort_(serverPort) {
        auto pass = [this](const httplib::Request& req, httplib::Response& res) { Pass(req, res); };
        server_.Get(".*", pass);
        server_.Post(".*", pass);
        server_.Patch(".*", pass);
        server_.Put(".*", pass);
        server_.Delete(".*", pass);
        port_ = static_cast<uint16_t>(server_.bind_to_any_port("127.0.0.1"));
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~HoldingProxy() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            match_ = nullptr;
            stopping_ = true;
        }
        // Parked handlers must wake before the join: the listening thread ends only after its
        // handlers return, so a request still waiting would hang the destructor.
        wake_.notify_all();
        server_.stop();
        thread_.join();
    }
    HoldingProxy(const HoldingProxy&) = delete;
    HoldingProxy& operator=(const HoldingProxy&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void HoldWhen(Match match) {
        std::lock_guard<std::mutex> lock(mutex_);
        match_ = std::move(match);
    }
    // Passes the waiting requests on, and holds no more.
    void Release() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            match_ = nullptr;
        }
        wake_.notify_all();
    }
    // Requests held so far (including the ones already let go).
    int held() const { return held_; }

private:
    void Pass(const httplib::Request& req, httplib::Response& res) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (match_ && match_(req.method, req.path, req.body)) {
                // Counted before the wait, so a test can poll held() to learn that a request is
                // parked.
                ++held_;
                wake_.wait(lock, [&] { return !match_ || stopping_; });
            }
            if (stopping_) {
                res.status = 503;
                return;
            }
        }
        // The lock is gone by now, so a slow answer does not block other requests.
        httplib::Client client("127.0.0.1", serverPort_);
        client.set_read_timeout(30, 0);
        httplib::Request out;
        out.method = req.method;
        // The target keeps the query string, which path lacks; the matcher sees path alone.
        out.path = req.target;
        for (const char* name : {"Authorization", "Content-Type"})
            if (req.has_header(name)) out.headers.emplace(name, req.get_header_value(name));
        out.body = req.body;
        auto answer = client.send(out);
        if (!answer) {
            // No answer came, for instance because the 30 s read timeout ran out.
            res.status = 502;
            return;
        }
        res.status = answer->status;
        res.set_content(answer->body, answer->get_header_value("Content-Type").c_str());
    }

    uint16_t serverPort_;
    uint16_t port_ = 0;
    httplib::Server server_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    Match match_;
    bool stopping_ = false;
    std::atomic<int> held_{0};
};

}  // namespace lobbytest
