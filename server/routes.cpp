/*
 * Keeps an ordered route table that can be run in process or copied onto an HTTP server. Add
 * compiles the pattern at registration, so a malformed one throws std::regex_error there and not
 * during a request.
 */
#include "server/routes.h"

namespace server {

Routes& Routes::Add(const char* method, const std::string& pattern, Handler handler) {
    routes_.push_back({method, pattern, std::regex(pattern), std::move(handler)});
    return *this;
}

Routes& Routes::Get(const std::string& p, Handler h) { return Add("GET", p, std::move(h)); }
Routes& Routes::Post(const std::string& p, Handler h) { return Add("POST", p, std::move(h)); }
Routes& Routes::Put(const std::string& p, Handler h) { return Add("PUT", p, std::move(h)); }
Routes& Routes::Patch(const std::string& p, Handler h) { return Add("PATCH", p, std::move(h)); }
Routes& Routes::Delete(const std::string& p, Handler h) { return Add("DELETE", p, std::move(h)); }

bool Routes::Dispatch(httplib::Request& req, httplib::Response& res) const {
    for (const Route& r : routes_) {
        // req.matches holds iterators into req.path, so a handler must not change the path while
        // it still reads the groups.
        if (r.method != req.method || !std::regex_match(req.path, req.matches, r.regex)) continue;
        r.handler(req, res);
        return true;
    }
    return false;
}

void Routes::Install(httplib::Server& http) const {
    for (const Route& r : routes_) {
        if (r.method == "GET") http.Get(r.pattern, r.handler);
        else if (r.method == "POST") http.Post(r.pattern, r.handler);
        else if (r.method == "PUT") http.Put(r.pattern, r.handler);
        else if (r.method == "PATCH") http.Patch(r.pattern, r.handler);
        else http.Delete(r.pattern, r.handler);
    }
}

}  // namespace server
