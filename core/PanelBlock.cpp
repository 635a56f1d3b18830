/*
 * Switches the blocking image from local calls or from two remote procedures. Both paths end in
 * SetBlocking, and the image's enabled flag is the only record of the state. The constructor binds
 * the procedure ids to their handlers.
 */
#include "core/PanelBlock.h"

#include "platform/net/network_manager.h"

engine::Instance<PanelBlock> PanelBlock::instance;

PanelBlock::PanelBlock() {
    OnClientRpc<>(kBlockClientRpc, [this](const net::RpcParams&) { SetBlocking(true); });
    OnClientRpc<>(kUnblockClientRpc, [this](const net::RpcParams&) { SetBlocking(false); });
}

namespace {
bool NetworkRunning() {
    net::NetworkManager* m = engine::Engine::Current().FindService<net::NetworkManager>();
    // A manager that exists but is not listening counts as not running.
    return m && m->IsListening();
}
}  // namespace

void PanelBlock::Start() {
    instance = this;
    // Must come before SetBlocking, which logs an error when there is no image; one set in the
    // scene is kept.
    if (!image) image = gameObject()->GetComponent<ui::Image>();
    SetBlocking(false);
}

void PanelBlock::Block() {
    SetBlocking(true);
}

void PanelBlock::UnBlock() {
    SetBlocking(false);
}

bool PanelBlock::isBlocking() const {
    ui::Image* c = image.get();
    return c && c->enabled();
}

void PanelBlock::BlockClientRpc() {
    if (!NetworkRunning()) {
        engine::LogError("PanelBlock.BlockClientRpc: networking is not running");
        return;
    }
    // The image is switched by the handler bound in the constructor, not here.
    CallClientRpc(kBlockClientRpc);
}

void PanelBlock::UnblockClientRpc() {
    if (!NetworkRunning()) {
        engine::LogError("PanelBlock.UnblockClientRpc: networking is not running");
        return;
    }
    CallClientRpc(kUnblockClientRpc);
}

void PanelBlock::SetBlocking(bool on) {
    ui::Image* c = image.get();
    if (!c) {
        engine::LogError("PanelBlock: no blocking image is set on " + gameObject()->path());
        return;
    }
    c->setEnabled(on);
}
