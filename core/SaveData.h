// The save record and its JSON text (the file "/fdl"): 13 keys in a fixed order, compact.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct MySkin {
    std::string id;  // resource name of a skin asset under "SkinSO"
    bool operator==(const MySkin&) const = default;
};

struct ScoreMultiplayer {
    std::string scorename;  // a scene name
    int32_t score = 0;
    bool operator==(const ScoreMultiplayer&) const = default;
};

enum class TypeAdvanture { Normal = 0, Lava = 1 };

struct SaveData {
    std::string namePlayer;
    int32_t fish = 0;
    int32_t coin = 0;
    int32_t gem = 0;
    int32_t score = 0;
    int32_t AdventureNew = 0;
    int32_t AdventureLava = 0;
    bool purchase = false;
    std::vector<bool> collection;
    std::string lastDate;
    bool isSync = false;
    std::vector<MySkin> mySkins;
    std::vector<ScoreMultiplayer> scoreMultiplayers;
    bool operator==(const SaveData&) const = default;

    // Compact JSON with the keys in record order.
    std::string ToJson() const;
    // Parses a record; missing keys keep their defaults, unknown keys are ignored.
    // Answers nullopt when the text is not a JSON object or a known key has the wrong type.
    static std::optional<SaveData> FromJson(const std::string& text);
};

// The text as the cloud copy keeps it: every character outside ASCII becomes "?".
std::string AsciiOnly(const std::string& utf8);
