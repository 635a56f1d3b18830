#include "core/PanelBlock.h"

engine::Instance<PanelBlock> PanelBlock::instance;

void PanelBlock::Start() {
    instance = this;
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
    engine::LogError("PanelBlock.BlockClientRpc: networking is not running");
}

void PanelBlock::UnblockClientRpc() {
    engine::LogError("PanelBlock.UnblockClientRpc: networking is not running");
}

void PanelBlock::SetBlocking(bool on) {
    ui::Image* c = image.get();
    if (!c) {
        engine::LogError("PanelBlock: no blocking image is set on " + gameObject()->path());
        return;
    }
    c->setEnabled(on);
}
