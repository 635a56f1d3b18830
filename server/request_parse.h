// Strict reading of request bodies: JSON objects, typed fields, data patches, codes. Free of
// any HTTP type, so fuzz targets drive it directly.
#pragma once
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "server/failure.h"
#include "server/lobby_model.h"
#include "server/lobby_store.h"
#include "server/settings.h"

namespace server {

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

// --- whole request bodies, one per endpoint that takes one ---
struct JoinRequest {
    std::string code;  // normalised
    DataPatch playerData;
};
struct AllocationRequest {
    int maxConnections = 1;
    std::string region;
};
// POST /v1/auth/anonymous: the device secret (its format is checked at sign-in).
Result<std::string> ParseSignInBody(const std::string& body);
// POST /v1/lobbies.
Result<CreateLobbyRequest> ParseCreateLobbyBody(const std::string& body, const Settings& s);
// POST /v1/lobbies/join.
Result<JoinRequest> ParseJoinBody(const std::string& body, const Settings& s);
// PATCH .../data: the patch, naming at most `maxKeys` keys.
Result<DataPatch> ParseDataUpdateBody(const std::string& body, const Settings& s, size_t maxKeys);
// POST /v1/relay/allocations (an empty body asks for the defaults).
Result<AllocationRequest> ParseAllocationBody(const std::string& body);
// POST /v1/relay/join: the normalised join code; a text that cannot be one is 15009.
Result<std::string> ParseRelayJoinBody(const std::string& body);

}  // namespace server
