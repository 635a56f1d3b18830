// Whether the networking library is running (listening) in the current engine. The online
// layer installs the query when it starts; until one is installed nothing is networked.
#pragma once
#include <functional>

class NetworkPresence {
public:
    // Answers the installed query, or false when none is installed.
    static bool IsListening();
    // Installs (or, with an empty function, removes) the query for the current engine.
    static void SetListeningQuery(std::function<bool()> query);
};
