// What the HTTP front door (server/http_gate.h) reads of a client's bytes before any worker sees
// them: the framing of a request head, the events requests it may park, and the workers'
// "nothing new" answers. Pure functions over text; the gate's loop owns every socket.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "server/settings.h"

namespace server {

// What the head of a request says about its framing, or the failure to answer.
struct Framing {
    size_t headBytes = 0;  // up to and including the blank line
    size_t bodyBytes = 0;
    std::string forwardedHead;  // the head to pass on, without the blank line
    bool clientClose = false;   // "Connection: close" or HTTP/1.0
    std::optional<std::pair<int, std::string>> failure;  // (reason, message) to answer instead
};

// Parses the head in `in` that ends at `end` (where its blank line "\r\n\r\n" starts).
Framing FrameRequest(std::string_view in, size_t end, const Settings& s);

// An events request the gate may hold itself: the lobby it follows, how long it may wait (ms), and
// its request line asking the workers not to wait (the gate parks it between their answers).
struct EventsWait {
    std::string lobbyId;
    int64_t waitMs = 0;
    std::string requestLine;
};

// nullopt for anything but a plain "GET /v1/lobbies/{id}/events?..." request line the workers
// would answer the same with or without the rewrite (encoded or odd queries are left to them).
std::optional<EventsWait> ParseEventsWait(std::string_view line, int64_t longPollMaxMs);

// True for a complete answer that says "nothing new": 200 with {"events":[],"version":V} only.
bool NothingNew(const std::string& answer);

}  // namespace server
