// HTTP requests on worker threads, answered through engine tasks: the caller's coroutine resumes
// on its engine's main thread. Each worker keeps one keep-alive connection to the server.
#pragma once
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/task.h"

namespace httplib {
class Client;
}

namespace online {

struct HttpRequest {
    std::string method;   // "GET", "POST", "PATCH", "DELETE"
    std::string path;     // with its query
    std::string token;    // bearer token; empty = none
    std::string body;     // JSON; empty = none
    int timeoutMs = 10000;
    size_t maxBodyBytes = 0;  // >0: read at most this much of the reply body, then stop (cut)
};

struct HttpReply {
    bool reached = false;  // false: no answer (refused, timed out, bad address)
    int status = 0;
    std::string body;
    std::string error;     // why it was not reached
    bool cut = false;      // the body was longer than the request's maxBodyBytes (body holds the start)
};

class HttpWorker {
public:
    // `baseUrl` like "http://127.0.0.1:7777"; `threads` requests run at once.
    HttpWorker(std::string baseUrl, size_t threads);
    // Cuts the connections in use and joins the threads; queued requests never answer.
    ~HttpWorker();
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    // Queues a request; await the result on the main thread.
    engine::TaskCompletionSource<HttpReply> Send(HttpRequest request);

private:
    struct Job {
        HttpRequest request;
        engine::TaskCompletionSource<HttpReply> done;
    };
    void Run(size_t index);

    std::string baseUrl_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::vector<httplib::Client*> clients_;  // the connection each thread uses now (guarded)
    std::vector<std::thread> threads_;
};

}  // namespace online
