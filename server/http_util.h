// Shared pieces of the HTTP layer: JSON answers, failure answers, tokens, callers.
#pragma once
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "server/failure.h"
#include "server/request_parse.h"

namespace server {

// The HTTP status a failure reason is answered with.
int HttpStatusFor(int reason);
void SendJson(httplib::Response& res, int status, const nlohmann::json& body);
// The reason a request to `path` whose body is over the size limit is refused with (its service's).
int BodyTooLargeReason(std::string_view path);
// {"reason": N, "message": "..."} with the reason's status.
void SendFailure(httplib::Response& res, const Failure& f);
// The token of an "Authorization: Bearer <token>" header.
std::optional<std::string> BearerToken(const httplib::Request& req);
// True for an address in 127.0.0.0/8 or ::1.
bool IsLoopback(const std::string& address);

}  // namespace server
