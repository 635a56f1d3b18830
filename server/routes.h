// The API's routes apart from the HTTP transport: a request value in, a response value out. The
// route files register here; the HTTP server gets the same handlers (Install), and tests and fuzz
// targets call Dispatch without sockets.
#pragma once
#include <httplib.h>

#include <regex>
#include <string>
#include <vector>

namespace server {

class Routes {
public:
    using Handler = httplib::Server::Handler;
    // `pattern` is a regular expression over the whole path; its groups become req.matches.
    Routes& Get(const std::string& pattern, Handler handler);
    Routes& Post(const std::string& pattern, Handler handler);
    Routes& Put(const std::string& pattern, Handler handler);
    Routes& Patch(const std::string& pattern, Handler handler);
    Routes& Delete(const std::string& pattern, Handler handler);

    // Runs the first route (in registration order) of req.method whose pattern matches req.path,
    // as the HTTP server would; false when none does (the response is untouched).
    bool Dispatch(httplib::Request& req, httplib::Response& res) const;
    // Registers every route, in order, on an HTTP server.
    void Install(httplib::Server& http) const;

private:
    struct Route {
        std::string method;
        std::string pattern;
        std::regex regex;
        Handler handler;
    };
    Routes& Add(const char* method, const std::string& pattern, Handler handler);
    std::vector<Route> routes_;
};

}  // namespace server
