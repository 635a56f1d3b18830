// What the world and the skin code ask of the networking library: is a session running on this
// engine, is this peer its server, and the session's server clock. Reads the current engine's
// network manager without creating one, so offline scenes stay free of network hooks.
// Tests may install their own listening query.
#pragma once
#include <functional>

class NetworkPresence {
public:
    // True while a network session runs on the current engine (or as the installed query answers).
    static bool IsListening();
    // True on the host of a running session.
    static bool IsServer();
    // The session's server time in seconds (0 without a session).
    static double ServerTime();
    // Installs (or, with an empty function, removes) a listening query for the current engine.
    static void SetListeningQuery(std::function<bool()> query);
};
