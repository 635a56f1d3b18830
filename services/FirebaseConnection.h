// The one readiness record of the analytics service in an engine
// (engine.Service<FirebaseConnection>()), shared by every FirebaseManager, so concurrent events
// trigger one service check at a time.
#pragma once
#include "platform/engine/engine.h"

class FirebaseConnection {
  public:
    explicit FirebaseConnection(engine::Engine& engine) : engine_(engine) {}

    bool connecting = false;  // a readiness check of the service is in progress
    bool connected = false;   // the last check found the service available

    // Clears both flags, as when the asset is disabled.
    void OnDisable() {
        connecting = false;
        connected = false;
    }

    // True when the service is ready. Waits (one poll per frame) while another check runs; after an
    // available answer later calls pass at once. A check that throws rethrows to the caller and
    // leaves `connecting` cleared. Main thread; answers on the main thread.
    engine::Task<bool> CheckConnectionAsync();

  private:
    engine::Engine& engine_;
};
