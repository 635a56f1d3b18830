// MyNetworkManager: the network layer's manager object in the boot scene, with a self reference
// and a stop operation. The network manager itself is an engine service; this component is its
// scene face.
#pragma once
#include "platform/engine/engine.h"

class MyNetworkManager : public engine::Component {
  public:
    static engine::Instance<MyNetworkManager> myNetworkManager;

    void Awake() override;
    // Shuts the network layer down (host or client alike).
    void StopHost();
};
