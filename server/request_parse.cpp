/*
 * Turns request body text into typed request values and refuses anything the endpoint does not
 * expect. A body parser gets an object from ParseObject, has OnlyKeys reject unknown names, then
 * reads its fields one at a time and returns the first failure it meets. The helpers for single
 * fields take the failure reason as a parameter, so auth, lobby and relay bodies share them while
 * each service reports its own code. Nothing is kept between calls.
 */
#include "server/request_parse.h"

#include "platform/online/reasons.h"
#include "server/lobby_json.h"
#include "server/security.h"
#include "server/text_rules.h"

namespace server {

using nlohmann::json;
using namespace online;

Result<json> ParseObject(const std::string& body, int invalid) {
    // The false argument turns off the parser's exceptions: a syntax error comes back as a
    // discarded value, tested first so that it gets its own message. Arrays, numbers and a bare
    // null parse well and stop at the object check.
    json j = json::parse(body, nullptr, false);
    if (j.is_discarded()) return Fail(invalid, "body is not valid JSON (or not UTF-8)");
    if (!j.is_object()) return Fail(invalid, "body must be a JSON object");
    return j;
}

// An empty Status means success, which is why callers write `if (auto bad = ...) return *bad`. A
// misspelt optional field is reported here instead of being silently taken as absent.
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
    // The result has two layers: a failure means the field was present but wrong, while success
    // holding nullopt means absent or null. Callers test ok() first, then the inner optional.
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
    // The parser stores non-negative integers as unsigned and negative ones as signed. A value
    // above INT64_MAX must be refused before the cast: 9223372036854775808 would otherwise become
    // a negative number, and the range test below would judge the wrong value.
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

// Builds the patch entry by entry; one bad entry fails the whole call, so a caller never gets part
// of a patch. Absent, null and {} all give an empty patch. Too many keys or an overlong value
// reports kLobbyLimitExceeded, the other failures kLobbyInvalidRequest.
Result<DataPatch> PatchField(const json& obj, const char* key, const Settings& s, size_t maxKeys) {
    DataPatch patch;
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return patch;
    const std::string name = std::string("\"") + key + "\"";
    if (!it->is_object()) return Fail(kLobbyInvalidRequest, name + " must be an object");
    // Entries set to null count too: with maxKeys 2, a patch that clears three keys is refused.
    if (it->size() > maxKeys) return Fail(kLobbyLimitExceeded, name + " names more than " + std::to_string(maxKeys) + " keys");
    for (auto e = it->begin(); e != it->end(); ++e) {
        const std::string& k = e.key();
        if (!IsValidKey(k, s.maxKeyBytes))
            return Fail(kLobbyInvalidRequest, "data key must be 1.." + std::to_string(s.maxKeyBytes) +
                                                  " characters of A-Z a-z 0-9 _ - .");
        if (e->is_null()) {
            // The key is recorded without a value, which keeps an explicit null distinct from a
            // key the patch does not mention.
            patch[k] = std::nullopt;
            continue;
        }
        if (!e->is_object()) return Fail(kLobbyInvalidRequest, "data \"" + k + "\" must be an object or null");
        if (auto bad = OnlyKeys(*e, {"value", "visibility"}, kLobbyInvalidRequest)) return *bad;
        auto v = StringField(*e, "value", kLobbyInvalidRequest);
        // Rewrapped because StringField knows only the inner name "value"; the prefix tells the
        // client which data key was at fault.
        if (!v.ok()) return Fail(kLobbyInvalidRequest, "data \"" + k + "\": " + v.failure().message);
        if (v.value().size() > s.maxValueBytes)
            return Fail(kLobbyLimitExceeded, "data \"" + k + "\" is longer than " + std::to_string(s.maxValueBytes) + " bytes");
        auto vis = OptionalStringField(*e, "visibility", kLobbyInvalidRequest);
        if (!vis.ok()) return Fail(kLobbyInvalidRequest, "data \"" + k + "\": " + vis.failure().message);
        // Member applies when visibility is left out or null; a name that is not recognised fails
        // instead of falling back to it.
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
    // Empty or all-blank text gives npos, so this test must come before substr. For " abcd\t", b
    // is 1 and e is 4, and substr(1, 4) takes the four letters. The length limits below therefore
    // ignore the blanks around a code.
    if (b == std::string::npos) return std::nullopt;
    std::string code = text.substr(b, e - b + 1);
    if (code.size() < 4 || code.size() > 12) return std::nullopt;
    for (char& c : code) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (kCodeAlphabet.find(c) == std::string_view::npos) return std::nullopt;
    }
    return code;
}

Result<std::string> ParseSignInBody(const std::string& body) {
    auto b = ParseObject(body, kAuthInvalidRequest);
    if (!b.ok()) return b.failure();
    if (auto bad = OnlyKeys(b.value(), {"deviceSecret"}, kAuthInvalidRequest)) return *bad;
    return StringField(b.value(), "deviceSecret", kAuthInvalidRequest);
}

Result<CreateLobbyRequest> ParseCreateLobbyBody(const std::string& body, const Settings& s) {
    auto parsed = ParseObject(body, kLobbyInvalidRequest);
    if (!parsed.ok()) return parsed.failure();
    const json& b = parsed.value();
    if (auto bad = OnlyKeys(b, {"name", "maxPlayers", "isPrivate", "data", "playerData"}, kLobbyInvalidRequest))
        return *bad;
    auto name = StringField(b, "name", kLobbyInvalidRequest);
    if (!name.ok()) return name.failure();
    if (!IsValidDisplayText(name.value(), s.maxNameBytes))
        return Fail(kLobbyInvalidRequest,
                    "\"name\" must be 1.." + std::to_string(s.maxNameBytes) + " bytes without control characters");
    auto maxPlayers = IntField(b, "maxPlayers", 1, s.maxPlayersLimit, kLobbyInvalidRequest);
    if (!maxPlayers.ok()) return maxPlayers.failure();
    auto isPrivate = OptionalBoolField(b, "isPrivate", kLobbyInvalidRequest);
    if (!isPrivate.ok()) return isPrivate.failure();
    auto data = PatchField(b, "data", s, s.maxLobbyKeys);
    if (!data.ok()) return data.failure();
    auto playerData = PatchField(b, "playerData", s, s.maxPlayerKeys);
    if (!playerData.ok()) return playerData.failure();
    // Optional fields that were left out settle here: isPrivate becomes false, and data and
    // playerData are empty patches. name and maxPlayers have no default.
    return CreateLobbyRequest{name.value(), int(maxPlayers.value()), isPrivate.value().value_or(false), data.value(),
                              playerData.value()};
}

Result<JoinRequest> ParseJoinBody(const std::string& body, const Settings& s) {
    auto parsed = ParseObject(body, kLobbyInvalidRequest);
    if (!parsed.ok()) return parsed.failure();
    const json& b = parsed.value();
    if (auto bad = OnlyKeys(b, {"code", "playerData"}, kLobbyInvalidRequest)) return *bad;
    auto code = StringField(b, "code", kLobbyInvalidRequest);
    if (!code.ok()) return code.failure();
    // Room codes go through the shared online rule, not NormaliseCode above, and a bad one is an
    // invalid request; ParseRelayJoinBody answers "not found" instead.
    auto normal = online::NormalizeRoomCode(code.value());
    if (!normal) return Fail(kLobbyInvalidRequest, "\"code\" is not a room code");
    auto playerData = PatchField(b, "playerData", s, s.maxPlayerKeys);
    if (!playerData.ok()) return playerData.failure();
    return JoinRequest{*normal, playerData.value()};
}

Result<DataPatch> ParseDataUpdateBody(const std::string& body, const Settings& s, size_t maxKeys) {
    auto parsed = ParseObject(body, kLobbyInvalidRequest);
    if (!parsed.ok()) return parsed.failure();
    if (auto bad = OnlyKeys(parsed.value(), {"data"}, kLobbyInvalidRequest)) return *bad;
    // PatchField takes a missing field as an empty patch, so without this test the body {} would
    // succeed as an update that names no keys.
    if (!parsed.value().contains("data")) return Fail(kLobbyInvalidRequest, "\"data\" is required");
    return PatchField(parsed.value(), "data", s, maxKeys);
}

namespace {
// Only "udp" is served; a request may name it or leave it out.
Status CheckConnectionType(const json& b) {
    auto t = OptionalStringField(b, "connectionType", kRelayInvalidRequest);
    if (!t.ok()) return t.failure();
    if (t.value() && *t.value() != "udp")
        return Fail(kRelayInvalidRequest, "connectionType \"" + *t.value() + "\" is not served; use \"udp\"");
    return std::nullopt;
}
}  // namespace

Result<AllocationRequest> ParseAllocationBody(const std::string& body) {
    // An empty string is not valid JSON, so it is swapped for an empty object. Only a length of
    // zero counts; a body of spaces still fails.
    auto parsed = ParseObject(body.empty() ? "{}" : body, kRelayInvalidRequest);
    if (!parsed.ok()) return parsed.failure();
    const json& b = parsed.value();
    if (auto bad = OnlyKeys(b, {"maxConnections", "region", "connectionType"}, kRelayInvalidRequest)) return *bad;
    // Both bounds are 1 because an allocation has a single joiner slot (RelayState::Allocation): 1
    // or no value is accepted, 2 is refused.
    auto max = OptionalIntField(b, "maxConnections", 1, 1, kRelayInvalidRequest);
    if (!max.ok()) return max.failure();
    auto region = OptionalStringField(b, "region", kRelayInvalidRequest);
    if (!region.ok()) return region.failure();
    if (region.value() && region.value()->size() > 64) return Fail(kRelayInvalidRequest, "\"region\" is too long");
    if (auto bad = CheckConnectionType(b)) return *bad;
    return AllocationRequest{int(max.value().value_or(1)), region.value().value_or("")};
}

Result<std::string> ParseRelayJoinBody(const std::string& body) {
    auto parsed = ParseObject(body, kRelayInvalidRequest);
    if (!parsed.ok()) return parsed.failure();
    const json& b = parsed.value();
    if (auto bad = OnlyKeys(b, {"joinCode", "connectionType"}, kRelayInvalidRequest)) return *bad;
    auto code = StringField(b, "joinCode", kRelayInvalidRequest);
    if (!code.ok()) return code.failure();
    // Runs before the code is normalised, so a connection type that is not served is reported even
    // when the code is malformed too.
    if (auto bad = CheckConnectionType(b)) return *bad;
    auto normal = NormaliseCode(code.value());
    // A text that cannot be a join code is simply not a known join code.
    if (!normal) return Fail(kRelayJoinCodeNotFound, "join code not found");
    return *normal;
}

}  // namespace server
