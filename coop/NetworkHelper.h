// NetworkHelper: small questions about the connected clients.
#pragma once
#include <cstdint>

class NetworkHelper {
  public:
    // The last connected client id that is not the local one; 0 when there is none (or no
    // network manager).
    static uint64_t GetGuestClientID();
};
