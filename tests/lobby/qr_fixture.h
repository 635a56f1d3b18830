// Devices in the menu's lobby screens (see tests/coop/ready_fixture.h) with the camera scanner:
// pictures for the camera stand-in are written as PNG files into the device's data folder.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "lobby/CamScanManager.h"
#include "platform/render/image.h"
#include "platform/render/png.h"
#include "platform/sdk/camera.h"
#include "platform/ui/input_field.h"
#include "tests/coop/ready_fixture.h"

namespace lobbyqr {

using lobbyroom::Device;

constexpr const char* kScanner = "Canvas/ScannerPanel";
constexpr const char* kViewer = "Canvas/ScannerPanel/CamViewer";
constexpr const char* kScanButton = "Canvas/LobbyPanel/Window/ButtonScan";
constexpr const char* kJoinField = "Canvas/LobbyPanel/Window/InputCode";
constexpr const char* kMessageText = "Canvas/LobbyMessagePanel/Window/MessageTxt";

class QrTest : public lobbyroom::LobbyRoomTest {
  protected:
    CamScanManager* Scanner(Device& d) { return d.Get<CamScanManager>("Canvas/CamScanManager"); }
    sdk::Camera& CameraOf(Device& d) { return d.engine.Service<sdk::Camera>(); }
    std::string JoinField(Device& d) {
        auto* f = d.Get<ui::InputField>(kJoinField);
        return f ? f->text() : "<no join field>";
    }
    // Writes `image` as a PNG in the device's data folder; answers the file.
    std::filesystem::path Picture(Device& d, const render::Image& image, const std::string& name) {
        std::filesystem::path file = d.engine.dataDir() / name;
        EXPECT_TRUE(render::SavePng(image, file)) << file;
        return file;
    }
    // A plain picture of the size a camera delivers, with no code on it.
    std::filesystem::path BlankPicture(Device& d, const std::string& name = "blank.png",
                                       int w = 320, int h = 180) {
        return Picture(d, *render::Image::Create(w, h, {210, 225, 240, 255}), name);
    }
    // Opens the lobby panel and taps its scan button; steps one frame (the camera's first frame).
    void TapScan(Device& d) {
        d.In([&] { d.screen()->ShowUI(true); });
        Seconds(0.3);
        ASSERT_TRUE(d.Click(kScanButton));
        Step();
    }
    int InfoCount(Device& d, const std::string& line) { return d.CountInfo(line); }
};

}  // namespace lobbyqr
