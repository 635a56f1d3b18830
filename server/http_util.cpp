#include "server/http_util.h"

#include "platform/online/reasons.h"
#include "server/lobby_json.h"
#include "server/security.h"
#include "server/text_rules.h"

namespace server {

using nlohmann::json;
using namespace online;

int HttpStatusFor(int reason) {
    switch (reason) {
    case kLobbyNotFound: case kLobbyPlayerNotFound: case kRelayAllocationNotFound: case kRelayJoinCodeNotFound:
        return 404;
    case kLobbyFull: case kLobbyAlreadyMember: case kRelayAllocationFull: return 409;
    case kAuthInvalidRequest: case kLobbyInvalidRequest: case kRelayInvalidRequest: return 400;
    case kAuthUnauthorized: case kLobbyUnauthorized: case kRelayUnauthorized: return 401;
    case kLobbyForbidden: return 403;
    case kLobbyLimitExceeded: return 413;
    case kAuthRateLimited: case kLobbyRateLimited: case kRelayRateLimited: return 429;
    default: return 500;
    }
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
    if (h.size() <= kPrefix.size() || h.compare(0, kPrefix.size(), kPrefix) != 0) return std::nullopt;
    return h.substr(kPrefix.size());
}

bool IsLoopback(const httplib::Request& req) {
    const std::string& a = req.remote_addr;
    return a.rfind("127.", 0) == 0 || a == "::1" || a.rfind("::ffff:127.", 0) == 0;
}

Result<json> ParseObject(const std::string& body, int invalid) {
    json j = json::parse(body, nullptr, false);
    if (j.is_discarded()) return Fail(invalid, "body is not valid JSON (or not UTF-8)");
    if (!j.is_object()) return Fail(invalid, "body must be a JSON object");
    return j;
}

Status OnlyKeys(const json& obj, std::initializer_list<const char*> allowed, int invalid) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool ok = false;
        for (const char* a : allowed) ok = ok || it.key() == a;
        if (!ok) return Fail(invalid, "unknown field \"" + it.key() + "\"");
    }
    return std::nullopt;
}

Result<std::string> StringField(const json& obj, const char* key, int invalid) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_string()) return Fail(invalid, std::string("\"") + key + "\" must be a string");
    const std::string& s = it->get_ref<const std::string&>();
    if (!IsValidUtf8(s)) return Fail(invalid, std::string("\"") + key + "\" is not valid UTF-8");
    return s;
}

Result<std::optional<std::string>> OptionalStringField(const json& obj, const char* key, int invalid) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return std::optional<std::string>{};
    auto r = StringField(obj, key, invalid);
    if (!r.ok()) return r.failure();
    return std::optional<std::string>(r.value());
}

Result<int64_t> IntField(const json& obj, const char* key, int64_t min, int64_t max, int invalid) {
    auto it = obj.find(key);
    std::string range = std::to_string(min) + ".." + std::to_string(max);
    if (it == obj.end() || !it->is_number_integer())
        return Fail(invalid, std::string("\"") + key + "\" must be an integer " + range);
    int64_t v = 0;
    if (it->is_number_unsigned()) {
        uint64_t u = it->get<uint64_t>();
        if (u > uint64_t(INT64_MAX)) return Fail(invalid, std::string("\"") + key + "\" must be " + range);
        v = int64_t(u);
    } else {
        v = it->get<int64_t>();
    }
    if (v < min || v > max) return Fail(invalid, std::string("\"") + key + "\" must be " + range);
    return v;
}

Result<std::optional<int64_t>> OptionalIntField(const json& obj, const char* key, int64_t min, int64_t max,
                                                int invalid) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return std::optional<int64_t>{};
    auto r = IntField(obj, key, min, max, invalid);
    if (!r.ok()) return r.failure();
    return std::optional<int64_t>(r.value());
}

Result<std::optional<bool>> OptionalBoolField(const json& obj, const char* key, int invalid) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return std::optional<bool>{};
    if (!it->is_boolean()) return Fail(invalid, std::string("\"") + key + "\" must be true or false");
    return std::optional<bool>(it->get<bool>());
}

Result<DataPatch> PatchField(const json& obj, const char* key, const Settings& s, size_t maxKeys) {
    DataPatch patch;
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return patch;
    const std::string name = std::string("\"") + key + "\"";
    if (!it->is_object()) return Fail(kLobbyInvalidRequest, name + " must be an object");
    if (it->size() > maxKeys) return Fail(kLobbyLimitExceeded, name + " names more than " + std::to_string(maxKeys) + " keys");
    for (auto e = it->begin(); e != it->end(); ++e) {
        const std::string& k = e.key();
        if (!IsValidKey(k, s.maxKeyBytes))
            return Fail(kLobbyInvalidRequest, "data key must be 1.." + std::to_string(s.maxKeyBytes) +
                                                  " characters of A-Z a-z 0-9 _ - .");
        if (e->is_null()) {
            patch[k] = std::nullopt;
            continue;
        }
        if (!e->is_object()) return Fail(kLobbyInvalidRequest, "data \"" + k + "\" must be an object or null");
        if (auto bad = OnlyKeys(*e, {"value", "visibility"}, kLobbyInvalidRequest)) return *bad;
        auto v = StringField(*e, "value", kLobbyInvalidRequest);
        if (!v.ok()) return Fail(kLobbyInvalidRequest, "data \"" + k + "\": " + v.failure().message);
        if (v.value().size() > s.maxValueBytes)
            return Fail(kLobbyLimitExceeded, "data \"" + k + "\" is longer than " + std::to_string(s.maxValueBytes) + " bytes");
        auto vis = OptionalStringField(*e, "visibility", kLobbyInvalidRequest);
        if (!vis.ok()) return Fail(kLobbyInvalidRequest, "data \"" + k + "\": " + vis.failure().message);
        DataValue dv{v.value(), Visibility::Member};
        if (vis.value()) {
            auto parsed = ParseVisibility(*vis.value());
            if (!parsed) return Fail(kLobbyInvalidRequest, "data \"" + k + "\": visibility must be public, member or private");
            dv.visibility = *parsed;
        }
        patch[k] = std::move(dv);
    }
    return patch;
}

std::optional<std::string> NormaliseCode(const std::string& text) {
    size_t b = text.find_first_not_of(" \t");
    size_t e = text.find_last_not_of(" \t");
    if (b == std::string::npos) return std::nullopt;
    std::string code = text.substr(b, e - b + 1);
    if (code.size() < 4 || code.size() > 12) return std::nullopt;
    for (char& c : code) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (kCodeAlphabet.find(c) == std::string_view::npos) return std::nullopt;
    }
    return code;
}

}  // namespace server
