/*
 * Converts the save record to JSON text and back, and reduces text to ASCII. Reading starts from a
 * default record and passes values through typed helpers that throw BadRecord on a mismatch.
 * FromJson turns that into nullopt, so a caller gets a whole record or none.
 */
#include "core/SaveData.h"

#include <limits>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

std::string SaveData::ToJson() const {
    // The ordered type keeps keys as inserted; the library's default type would sort them by name.
    ordered_json j;
    j["namePlayer"] = namePlayer;
    j["fish"] = fish;
    j["coin"] = coin;
    j["gem"] = gem;
    j["score"] = score;
    j["AdventureNew"] = AdventureNew;
    j["AdventureLava"] = AdventureLava;
    j["purchase"] = purchase;
    // Made an array explicitly, so an empty list is written as [] and not as null.
    j["collection"] = ordered_json::array();
    for (bool b : collection) j["collection"].push_back(b);
    j["lastDate"] = lastDate;
    j["isSync"] = isSync;
    j["mySkins"] = ordered_json::array();
    for (auto& s : mySkins) j["mySkins"].push_back(ordered_json{{"id", s.id}});
    j["scoreMultiplayers"] = ordered_json::array();
    for (auto& s : scoreMultiplayers) {
        ordered_json e;
        e["scorename"] = s.scorename;
        e["score"] = s.score;
        j["scoreMultiplayers"].push_back(e);
    }
    // A text with invalid UTF-8 must never cost the save: such bytes become U+FFFD.
    return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

namespace {
// Signals a value of the wrong type or range; thrown by the helpers below and caught in FromJson.
struct BadRecord {};

int32_t Int(const ordered_json& v) {
    // Numbers with a fraction or exponent are parsed as floating point, so 3.0 is refused while 3
    // is accepted.
    if (!v.is_number_integer() && !v.is_number_unsigned()) throw BadRecord{};
    int64_t x = v.get<int64_t>();
    // Catches values too big for int64: 18446744073709551615 would convert to -1 and pass the
    // signed range test below.
    if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        throw BadRecord{};
    if (x < std::numeric_limits<int32_t>::min() || x > std::numeric_limits<int32_t>::max()) throw BadRecord{};
    return static_cast<int32_t>(x);
}
bool Bool(const ordered_json& v) {
    if (!v.is_boolean()) throw BadRecord{};
    return v.get<bool>();
}
// An absent string is written as "", and a null reads back as "".
std::string Str(const ordered_json& v) {
    if (v.is_null()) return "";
    if (!v.is_string()) throw BadRecord{};
    return v.get<std::string>();
}
// Null stands for an empty list, while any other value that is not an array rejects the record.
const ordered_json* ArrayOrNull(const ordered_json& v) {
    if (v.is_null()) return nullptr;
    if (!v.is_array()) throw BadRecord{};
    return &v;
}
}  // namespace

std::optional<SaveData> SaveData::FromJson(const std::string& text) {
    // With exceptions switched off, malformed text gives a discarded value, which the next line
    // tests.
    ordered_json j = ordered_json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    SaveData d;
    try {
        auto field = [&](const char* k) -> const ordered_json* {
            auto it = j.find(k);
            return it == j.end() ? nullptr : &*it;
        };
        // A missing key and a null differ: a missing number keeps its default, but a null one
        // makes Int reject the record.
        if (auto* v = field("namePlayer")) d.namePlayer = Str(*v);
        if (auto* v = field("fish")) d.fish = Int(*v);
        if (auto* v = field("coin")) d.coin = Int(*v);
        if (auto* v = field("gem")) d.gem = Int(*v);
        if (auto* v = field("score")) d.score = Int(*v);
        if (auto* v = field("AdventureNew")) d.AdventureNew = Int(*v);
        if (auto* v = field("AdventureLava")) d.AdventureLava = Int(*v);
        if (auto* v = field("purchase")) d.purchase = Bool(*v);
        if (auto* v = field("collection"))
            if (auto* a = ArrayOrNull(*v))
                for (auto& e : *a) d.collection.push_back(Bool(e));
        if (auto* v = field("lastDate")) d.lastDate = Str(*v);
        if (auto* v = field("isSync")) d.isSync = Bool(*v);
        if (auto* v = field("mySkins"))
            if (auto* a = ArrayOrNull(*v))
                for (auto& e : *a) {
                    if (!e.is_object()) throw BadRecord{};
                    MySkin s;
                    // An entry without an id is still added, with an empty one.
                    if (auto it = e.find("id"); it != e.end()) s.id = Str(*it);
                    d.mySkins.push_back(s);
                }
        if (auto* v = field("scoreMultiplayers"))
            if (auto* a = ArrayOrNull(*v))
                for (auto& e : *a) {
                    if (!e.is_object()) throw BadRecord{};
                    ScoreMultiplayer s;
                    if (auto it = e.find("scorename"); it != e.end()) s.scorename = Str(*it);
                    if (auto it = e.find("score"); it != e.end()) s.score = Int(*it);
                    d.scoreMultiplayers.push_back(s);
                }
    } catch (const BadRecord&) {
        // Whatever was read before the bad value is dropped with it.
        return std::nullopt;
    }
    return d;
}

std::string AsciiOnly(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += char(c);
            ++i;
            continue;
        }
        // One "?" per character: skip the continuation bytes of a multi-byte sequence.
        out += '?';
        ++i;
        // Only a lead byte swallows the continuation bytes after it: C3 A9 gives one "?", while
        // stray 80 80 gives two. The length test covers a sequence cut off at the end.
        if (c >= 0xC0)
            while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
    }
    return out;
}
