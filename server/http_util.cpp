/*
 * Turns outcomes into HTTP answers: a failure's reason picks its status, and SendFailure passes
 * both on to SendJson, which writes the response. The other functions are small readers of a
 * request's path, token and address.
 */
#include "server/http_util.h"

#include "platform/online/reasons.h"

namespace server {

using nlohmann::json;
using namespace online;

// A reason with no case here, kLobbyInternal among them, is answered 500, so a new reason needs
// its own case to get any other status.
int HttpStatusFor(int reason) {
    switch (reason) {
    case kLobbyNotFound: case kLobbyPlayerNotFound: case kRelayAllocationNotFound: case kRelayJoinCodeNotFound:
    case kGamesNotFound:
        return 404;
    case kLobbyFull: case kLobbyAlreadyMember: case kRelayAllocationFull: return 409;
    case kAuthInvalidRequest: case kLobbyInvalidRequest: case kRelayInvalidRequest: case kGamesInvalidRequest: return 400;
    case kAuthUnauthorized: case kLobbyUnauthorized: case kRelayUnauthorized: case kGamesUnauthorized: return 401;
    case kLobbyForbidden: return 403;
    case kLobbyLimitExceeded: case kGamesLimitExceeded: return 413;
    case kAuthRateLimited: case kLobbyRateLimited: case kRelayRateLimited: case kGamesRateLimited:
    case kHttpTooManyConnections:
        return 429;
    case kHttpBadRequest: return 400;
    case kHttpRequestTimeout: return 408;
    case kHttpHeadTooLarge: return 431;
    case kHttpUnavailable: return 503;
    default: return 500;
    }
}

// A path under neither prefix gets the lobby's reason. HttpStatusFor then makes relay's answer a
// 400 and the other two a 413.
int BodyTooLargeReason(std::string_view path) {
    if (path.rfind("/v1/relay", 0) == 0) return kRelayInvalidRequest;
    if (path.rfind("/v1/games", 0) == 0) return kGamesLimitExceeded;
    return kLobbyLimitExceeded;
}

void SendJson(httplib::Response& res, int status, const json& body) {
    res.status = status;
    // Replace rather than throw on a text that is not UTF-8: stored texts are all checked, so
    // this only guards against a mistake.
    res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
}

void SendFailure(httplib::Response& res, const Failure& f) {
    SendJson(res, HttpStatusFor(f.reason), json{{"reason", f.reason}, {"message", f.message}});
}

std::optional<std::string> BearerToken(const httplib::Request& req) {
    auto h = req.get_header_value("Authorization");
    static constexpr std::string_view kPrefix = "Bearer ";
    // The header must be longer than the 7 characters of the prefix, so a missing header and
    // "Bearer " with no token both give nullopt.
    if (h.size() <= kPrefix.size() || h.compare(0, kPrefix.size(), kPrefix) != 0) return std::nullopt;
    return h.substr(kPrefix.size());
}

bool IsLoopback(const std::string& a) {
    // The last form is an IPv4 loopback address mapped into IPv6, as a dual-stack socket reports
    // it.
    return a.rfind("127.", 0) == 0 || a == "::1" || a.rfind("::ffff:127.", 0) == 0;
}

}  // namespace server
