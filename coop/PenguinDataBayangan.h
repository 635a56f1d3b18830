// PenguinDataBayangan: a plain copy of one roster record (texts as ordinary strings), rebuilt
// by the roster manager after every roster change.
#pragma once
#include <cstdint>
#include <string>

struct PenguinDataBayangan {
    uint64_t clientId = 0;
    int skinId = 0;
    std::string playerName;
    std::string playerId;

    bool operator==(const PenguinDataBayangan&) const = default;
};
