// The few questions the world asks the networking library ("is it listening", "is this peer
// the server", the server clock). Until the online session exists no peer is listening, so
// every floe runs on the local game clock.
#pragma once

namespace net_seam {

// True while a network session runs on this engine.
inline bool IsListening() { return false; }
// True on the host of a running session.
inline bool IsServer() { return false; }
// The session's server time in seconds (0 without a session).
inline double ServerTime() { return 0; }

}  // namespace net_seam
