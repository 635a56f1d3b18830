/*
 * Runs HTTP requests on a fixed set of threads that share one job queue. Send queues a job and
 * wakes a thread; Run takes it, performs it on that thread's own client and completes the task
 * source. The mutex guards the queue, the stop flag and the table of clients in use, through which
 * the destructor interrupts running requests.
 */
#include "platform/online/http_worker.h"

#include <algorithm>

#include <httplib.h>

namespace online {

HttpWorker::HttpWorker(std::string baseUrl, size_t threads) : baseUrl_(std::move(baseUrl)) {
    // Sized before the first thread starts: each Run writes its own slot, and the vector must not
    // grow under them.
    clients_.assign(threads, nullptr);
    for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this, i] { Run(i); });
}

HttpWorker::~HttpWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        for (httplib::Client* c : clients_)
            if (c) c->stop();  // a waiting long poll ends now
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

engine::TaskCompletionSource<HttpReply> HttpWorker::Send(HttpRequest request) {
    engine::TaskCompletionSource<HttpReply> done;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(Job{std::move(request), done});
    }
    wake_.notify_one();
    return done;
}

void HttpWorker::Run(size_t index) {
    auto client = std::make_unique<httplib::Client>(baseUrl_);
    if (!client->is_valid()) client.reset();
    if (client) {
        client->set_keep_alive(true);
        client->set_tcp_nodelay(true);
        client->set_connection_timeout(3, 0);
    }
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            // Tested before the queue is read, so jobs still waiting at shutdown are dropped, not
            // sent.
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            // Published under the lock so the destructor can stop this client; the slot is cleared
            // before the client is destroyed at the end of Run.
            clients_[index] = client.get();
        }
        HttpReply reply;
        if (!client) {
            reply.error = "bad server address " + baseUrl_;
        } else {
            const HttpRequest& r = job.request;
            // Split into seconds and microseconds: 2500 ms gives 2 and 500000.
            client->set_read_timeout(r.timeoutMs / 1000, (r.timeoutMs % 1000) * 1000);
            client->set_write_timeout(r.timeoutMs / 1000, (r.timeoutMs % 1000) * 1000);
            httplib::Request req;
            req.method = r.method;
            req.path = r.path;
            if (!r.token.empty()) req.headers.emplace("Authorization", "Bearer " + r.token);
            if (!r.body.empty()) {
                req.body = r.body;
                req.headers.emplace("Content-Type", "application/json");
            }
            // A capped request stops reading once the body passes its cap, so a peer cannot make
            // it hold an unbounded reply.
            int status = 0;
            std::string capped;
            bool cut = false;
            if (r.maxBodyBytes > 0) {
                req.response_handler = [&status](const httplib::Response& head) {
                    status = head.status;
                    return true;
                };
                req.content_receiver = [&](const char* data, size_t len, uint64_t, uint64_t) {
                    // Never underflows, since capped stops at the cap. With a cap of 10 and 8
                    // bytes held, a chunk of 5 adds 2 and sets cut; a body of exactly 10 is not
                    // cut.
                    size_t room = r.maxBodyBytes - capped.size();
                    capped.append(data, std::min(len, room));
                    if (len > room) cut = true;
                    return !cut;
                };
            }
            if (auto res = client->send(req)) {
                reply.reached = true;
                reply.status = res->status;
                reply.body = r.maxBodyBytes > 0 ? capped : res->body;
            } else if (cut) {
                // Refusing more data makes send fail, so a cut reply arrives here without a
                // result; its status is the one saved by response_handler.
                reply.reached = true;
                reply.status = status;
                reply.body = capped;
                reply.cut = true;
            } else {
                reply.error = httplib::to_string(res.error());
            }
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            clients_[index] = nullptr;
            if (stopping_) return;  // the engine is going away: nobody will resume
        }
        // Completed after the lock is released, so other workers and Send are not held up.
        job.done.SetResult(std::move(reply));
    }
}

}  // namespace online
