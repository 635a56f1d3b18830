/*
 * Keeps typed preferences in one in-memory map, filled from a JSON file at construction and
 * written back whole on request. The JSON groups entries by type in three sections, and one bad
 * value rejects the whole file. Setters share one comparison step that raises the dirty flag only
 * on a real change; a successful save lowers it.
 */
#include "platform/prefs/plain_store.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "platform/prefs/files.h"
#include "platform/prefs/json_values.h"

namespace prefs {

using nlohmann::json;

PlainStore::PlainStore(std::filesystem::path folder) : path_(std::move(folder) / kFileName) {
    std::error_code ec;
    // No file yet is the normal first start: the store stays empty, clean and silent.
    if (!std::filesystem::exists(path_, ec)) return;
    auto text = ReadFile(path_);
    if (text && Parse(*text)) return;
    // Parse may have added entries before it met the bad value.
    entries_.clear();
    auto aside = KeepAside(path_);
    engine::LogWarning(
        engine::Format("Preferences in {0} could not be read; kept aside as {1}, starting empty",
                       path_.string(), aside ? aside->string() : std::string("(not moved)")));
}

// Absent sections are accepted. Sections load in the order int, float, string, so a key present in
// two of them keeps the later one's value.
bool PlainStore::Parse(const std::string& text) {
    // With exceptions off, malformed text gives a discarded value, which is not an object, so the
    // next check catches it too.
    json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!root.is_object()) return false;
    const json *ints, *floats, *strings;
    if (!detail::Section(root, "int", ints) || !detail::Section(root, "float", floats) ||
        !detail::Section(root, "string", strings))
        return false;
    if (ints)
        for (auto& [key, v] : ints->items()) {
            int i;
            if (!detail::ToInt(v, i)) return false;
            entries_[key] = i;
        }
    if (floats)
        for (auto& [key, v] : floats->items()) {
            float f;
            if (!detail::ToFloat(v, f)) return false;
            entries_[key] = f;
        }
    if (strings)
        for (auto& [key, v] : strings->items()) {
            if (!v.is_string()) return false;
            entries_[key] = v.get<std::string>();
        }
    return true;
}

int PlainStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return defaultValue;
    // get_if answers null for another type; nothing is converted. After SetFloat("a", 1.5f),
    // GetInt("a", 7) gives 7.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float PlainStore::GetFloat(const std::string& key, float defaultValue) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string PlainStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return defaultValue;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

void PlainStore::Put(const std::string& key, Value value) {
    auto it = entries_.find(key);
    // Variant equality compares the type as well, so int 1 over float 1.0 counts as a change.
    if (it != entries_.end() && it->second == value) return;  // nothing new to write
    entries_[key] = std::move(value);
    dirty_ = true;
}

void PlainStore::SetInt(const std::string& key, int value) {
    Put(key, value);
}

void PlainStore::SetFloat(const std::string& key, float value) {
    // JSON has no NaN or infinity: the library would write null, which ToFloat rejects, and the
    // next load would then discard the whole file.
    if (!std::isfinite(value)) {
        engine::LogError(engine::Format("Preference \"{0}\": refused a non-finite float", key));
        return;
    }
    Put(key, value);
}

void PlainStore::SetString(const std::string& key, const std::string& value) {
    Put(key, value);
}

bool PlainStore::HasKey(const std::string& key) const {
    return entries_.count(key) > 0;
}
void PlainStore::DeleteKey(const std::string& key) {
    if (entries_.erase(key)) dirty_ = true;
}
void PlainStore::DeleteAll() {
    // Has to be tested before the clear; emptying an empty store causes no write.
    if (!entries_.empty()) dirty_ = true;
    entries_.clear();
}

bool PlainStore::Save() const {
    json root = {{"int", json::object()}, {"float", json::object()}, {"string", json::object()}};
    // Each entry goes to the section of its current type, so a key appears once in the file. A
    // float widens to double without loss: 0.1f is written as 0.10000000149011612 and reads back
    // as the same float.
    for (const auto& [key, value] : entries_) {
        if (auto* i = std::get_if<int>(&value))
            root["int"][key] = *i;
        else if (auto* f = std::get_if<float>(&value))
            root["float"][key] = *f;
        else
            root["string"][key] = std::get<std::string>(value);
    }
    // Keys and texts may hold any bytes; invalid UTF-8 is replaced rather than failing the save.
    if (!WriteFileAtomic(path_, root.dump(2, ' ', false, json::error_handler_t::replace) + "\n"))
        return false;
    // Reached only after the file was replaced, so a failed save stays dirty and can be tried
    // again.
    dirty_ = false;
    return true;
}

}  // namespace prefs
