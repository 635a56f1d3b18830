// Shared pieces of the HTTP layer: JSON answers, failure answers, strict request parsing.
#pragma once
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "server/failure.h"
#include "server/lobby_model.h"
#include "server/settings.h"

namespace server {

// The HTTP status a failure reason is answered with.
int HttpStatusFor(int reason);
void SendJson(httplib::Response& res, int status, const nlohmann::json& body);
// {"reason": N, "message": "..."} with the reason's status.
void SendFailure(httplib::Response& res, const Failure& f);
// The token of an "Authorization: Bearer <token>" header.
std::optional<std::string> BearerToken(const httplib::Request& req);
// True for requests that come from 127.0.0.0/8 or ::1.
bool IsLoopback(const httplib::Request& req);

// The body as a JSON object; `invalid` is the service's invalid-request reason.
Result<nlohmann::json> ParseObject(const std::string& body, int invalid);
// Fails for a key of `obj` that is not among `allowed`.
Status OnlyKeys(const nlohmann::json& obj, std::initializer_list<const char*> allowed, int invalid);
// A required (or optional: nullopt when absent or null) string field of valid UTF-8.
Result<std::string> StringField(const nlohmann::json& obj, const char* key, int invalid);
Result<std::optional<std::string>> OptionalStringField(const nlohmann::json& obj, const char* key, int invalid);
// An integer field (JSON integer, not a float or bool) within [min, max].
Result<int64_t> IntField(const nlohmann::json& obj, const char* key, int64_t min, int64_t max, int invalid);
Result<std::optional<int64_t>> OptionalIntField(const nlohmann::json& obj, const char* key, int64_t min, int64_t max,
                                                int invalid);
Result<std::optional<bool>> OptionalBoolField(const nlohmann::json& obj, const char* key, int invalid);
// A data patch {key: {"value": text, "visibility": name} | null}, checked against the limits;
// `maxKeys` bounds the keys one patch may name.
Result<DataPatch> PatchField(const nlohmann::json& obj, const char* key, const Settings& s, size_t maxKeys);
// A room or join code as players type it: surrounding spaces dropped, letters upper-cased; nullopt
// when it cannot be a code (wrong length or characters).
std::optional<std::string> NormaliseCode(const std::string& text);

}  // namespace server
