/*
 * Spreads a bool array over integer entries of a plain store and puts it back together on reading.
 * The overloads without a store argument find the current engine's plain store and hand over to
 * those that take one.
 */
#include "platform/prefs/player_prefs_x.h"

#include "platform/engine/log.h"
#include "platform/prefs/plain_store.h"
#include "platform/prefs/stores.h"

namespace prefs {

bool PlayerPrefsX::SetBoolArray(PlainStore& store, const std::string& key,
                                const std::vector<bool>& values) {
    // Checked before anything is written, so a refused array leaves the stored one as it was.
    if (values.size() > static_cast<size_t>(kMaxLength)) {
        engine::LogError(
            engine::Format("Bool array \"{0}\" not stored: {1} elements is more than {2}", key,
                           values.size(), kMaxLength));
        return false;
    }
    // For key "k", {true, false} becomes "[boolarray.length]k" = 2, "[boolarray.item]k0" = 1 and
    // "[boolarray.item]k1" = 0.
    store.SetInt(kLengthPrefix + key, static_cast<int>(values.size()));
    const std::string elementKey = kElementPrefix + key;
    for (size_t i = 0; i < values.size(); ++i)
        store.SetInt(elementKey + std::to_string(i), values[i] ? 1 : 0);
    return true;
}

std::vector<bool> PlayerPrefsX::GetBoolArray(const PlainStore& store, const std::string& key) {
    const int length = store.GetInt(kLengthPrefix + key, 0);
    // Has to come before the allocation: a negative length cast to size_t would ask for an
    // enormous vector.
    if (length < 0 || length > kMaxLength) {
        engine::LogWarning(engine::Format(
            "Bool array \"{0}\" has an impossible length {1}; read as empty", key, length));
        return {};
    }
    std::vector<bool> out(static_cast<size_t>(length));
    const std::string elementKey = kElementPrefix + key;
    for (int i = 0; i < length; ++i)
        out[static_cast<size_t>(i)] = store.GetInt(elementKey + std::to_string(i), 0) == 1;
    return out;
}

bool PlayerPrefsX::SetBoolArray(const std::string& key, const std::vector<bool>& values) {
    Stores* s = Stores::OfCurrentEngine();
    // False also when there is no current engine.
    return s && SetBoolArray(s->plain(), key, values);
}

std::vector<bool> PlayerPrefsX::GetBoolArray(const std::string& key) {
    Stores* s = Stores::OfCurrentEngine();
    return s ? GetBoolArray(s->plain(), key) : std::vector<bool>{};
}

}  // namespace prefs
