// A full-screen image that swallows touches while it is enabled. Locally it is switched with
// Block/UnBlock; in an online game the server switches it on every peer at once.
#pragma once
#include <cstdint>

#include "platform/engine/engine.h"
#include "platform/net/network_behaviour.h"
#include "platform/ui/image.h"

class PanelBlock : public net::NetworkBehaviour {
  public:
    static engine::Instance<PanelBlock> instance;
    // Procedure ids on the wire.
    static constexpr uint32_t kBlockClientRpc = 0x50420001u;
    static constexpr uint32_t kUnblockClientRpc = 0x50420002u;

    PanelBlock();

    // The blocking image; its enabled flag is the blocking state (a disabled graphic neither
    // draws nor catches touches). When the scene leaves it unset, the image on this object.
    engine::Ref<ui::Image> image;

    // First frame: publishes `instance` and disables the image, so input passes.
    void Start() override;

    // Enables the image on this device only.
    void Block();
    // Disables the image on this device only.
    void UnBlock();
    // True while the image exists and is enabled.
    bool isBlocking() const;

    // Server-only procedures that switch the image on every peer, the host included. While the
    // network is not running they log an error and do nothing.
    void BlockClientRpc();
    void UnblockClientRpc();

  private:
    void SetBlocking(bool on);
};
