/*
 * Picks one ground height for a scene and x and compares a height with it, leaving a band in
 * between that is neither below nor above.
 */
#include "world/Conf.h"

#include "platform/engine/engine.h"
#include "world/PlatformLink.h"

float Conf::GetGroundLevel(float cur_x, const std::string& sceneName) const {
    PlatformLink& link = PlatformLink::Current();
    if (sceneName.find("Adventure") != std::string::npos) {
        if (link.HasAdventureGroundLine()) return link.groundYAtPosition(cur_x);
        if (link.HasFollowPlatform()) return link.followPlatformY();
        // Repeats on every call that finds neither source, so it can appear several times a frame.
        engine::LogWarning("No ground reference found for Adventure mode, using default ground level");
        return groundLevel;
    }
    if (link.HasFollowPlatform()) return link.followPlatformY();
    return groundLevel;
}

bool Conf::IsBelowGround(float cur_y, const std::string& sceneName, float cur_x) const {
    // With the ground at -1.5 and both tolerances 0.25, below means under -1.75 and above means
    // over -1.25; -1.6 is neither, and so are the limits themselves.
    return cur_y < GetGroundLevel(cur_x, sceneName) - belowGroundTolerance;
}

bool Conf::IsAboveGround(float cur_y, const std::string& sceneName, float cur_x) const {
    return GetGroundLevel(cur_x, sceneName) + aboveGroundTolerance < cur_y;
}

bool Conf::IsBelowGround(float cur_y, const std::string& sceneName, const engine::Transform& t) const {
    return IsBelowGround(cur_y, sceneName, t.position().x);
}

bool Conf::IsAboveGround(float cur_y, const std::string& sceneName, const engine::Transform& t) const {
    return IsAboveGround(cur_y, sceneName, t.position().x);
}
