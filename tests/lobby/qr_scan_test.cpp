// The camera scanner of the lobby entry screen: a room's QR code, drawn by the host's room panel
// and saved as a picture for the camera stand-in, is read on the guest's device, written into the
// join field and joined at once; the start failures and the back button stop the camera.
#include <gtest/gtest.h>

#include <cmath>

#include "core/DATA.h"
#include "lobby/LobbyUI.h"
#include "lobby/room_code_entry.h"
#include "platform/input/input.h"
#include "tests/lobby/qr_fixture.h"

namespace lobbyqr {
namespace {

TEST_F(QrTest, AScannedRoomCodeFillsTheJoinFieldStopsTheCameraAndJoinsTheRoom) {
    Device& host = AddDevice("host", "Hana", 0);
    Device& guest = AddDevice("guest", "Gus", 1);
    ASSERT_TRUE(OpenLobby(host, "Hana", 0));
    Host(host);
    Step(2);
    const std::string code = host.lobby()->joinLobby->lobbyCode;
    ASSERT_EQ(host.room()->qrText, code);
    // The host's room panel drew the code; the guest's camera looks at that picture.
    CameraOf(guest).SetImageFile(Picture(guest, *host.room()->qrTexture, "room.png"));

    TapScan(guest);
    CamScanManager* scanner = Scanner(guest);
    ASSERT_NE(scanner, nullptr);
    EXPECT_TRUE(guest.Info("Found 1 camera devices"));
    EXPECT_TRUE(guest.Info("Device: Camera, isFrontFacing: False"));
    EXPECT_TRUE(scanner->isCamAvailable);
    EXPECT_TRUE(guest.Active(kScanner));
    EXPECT_TRUE(guest.Active(kViewer));
    EXPECT_EQ(JoinField(guest), "");

    // The first attempt comes 0.5 s after the picture arrived.
    Seconds(0.4);
    EXPECT_EQ(JoinField(guest), "");
    Seconds(0.2);
    EXPECT_EQ(JoinField(guest), code);
    EXPECT_FALSE(scanner->isCamAvailable);
    EXPECT_EQ(scanner->webCamTexture, nullptr);
    EXPECT_FALSE(guest.Active(kScanner));
    EXPECT_FALSE(guest.Active(kViewer));
    EXPECT_EQ(guest.Text(kMessageText), "Joining lobby...");
    // The guest is a member of the host's room on the lobby service.
    ASSERT_TRUE(StepUntil([&] { return guest.lobby()->joinLobby.has_value(); }));
    EXPECT_EQ(guest.lobby()->joinLobby->lobbyCode, code);
    EXPECT_EQ(guest.lobby()->joinLobby->players.size(), 2u);
}

TEST_F(QrTest, AFoundCodeIsWrittenStoppedAndJoinedInOneAttempt) {
    Device& d = AddDevice("solo", "Sol", 0);
    CamScanManager* scanner = Scanner(d);
    ASSERT_NE(scanner, nullptr);
    // A possible room code, written in lower case with a space around it: it is joined as typed
    // on the server, trimmed and upper-cased.
    d.In([&] { d.room()->EncodeTextToQr(" qrcde2 "); });
    CameraOf(d).SetImageFile(Picture(d, *d.room()->qrTexture, "code.png"));
    TapScan(d);
    ASSERT_TRUE(scanner->isCamAvailable);
    // One attempt by hand: everything happens inside it.
    d.In([&] { scanner->Scan(); });
    EXPECT_EQ(JoinField(d), "QRCDE2");
    EXPECT_FALSE(scanner->isCamAvailable);
    EXPECT_FALSE(d.Active(kScanner));
    EXPECT_EQ(d.Text(kMessageText), "Joining lobby...");
    // No such room: the lobby layer reports the failed join.
    ASSERT_TRUE(StepUntil([&] { return d.Info("[LobbyUI] Join failed - resetting UI state"); }));
    EXPECT_TRUE(d.TakeError("no lobby with room code QRCDE2"));
}

// QR codes of text that no room can have: the field stays as it was, the camera goes on scanning
// and the message panel says why; no join starts.
TEST_F(QrTest, AQrCodeOfAnyOtherTextStartsNoJoinAndTheCameraKeepsScanning) {
    Device& d = AddDevice("solo", "Sol", 0);
    CamScanManager* scanner = Scanner(d);
    ASSERT_NE(scanner, nullptr);
    for (const char* text : {"https://example.invalid/x", "abc", "O0O0O0", "ABCDEFGHJKLMN", "QRCODE"}) {
        d.In([&] { d.room()->EncodeTextToQr(text); });
        CameraOf(d).SetImageFile(Picture(d, *d.room()->qrTexture, "other.png"));
        TapScan(d);
        ASSERT_TRUE(scanner->isCamAvailable) << text;
        Seconds(1.5);  // several attempts
        EXPECT_TRUE(scanner->isCamAvailable) << text;
        EXPECT_TRUE(d.Active(kViewer)) << text;
        EXPECT_EQ(JoinField(d), "") << text;
        EXPECT_EQ(d.Text(kMessageText), kScannedCodeRefused) << text;
        EXPECT_FALSE(d.Info("[LobbyUI] Join failed - resetting UI state")) << text;
    }
}

TEST_F(QrTest, APictureWithoutACodeKeepsTheCameraScanningUntilACodeComesIntoView) {
    Device& d = AddDevice("solo", "Sol", 0);
    CamScanManager* scanner = Scanner(d);
    CameraOf(d).SetImageFile(BlankPicture(d));
    TapScan(d);
    ASSERT_TRUE(scanner->isCamAvailable);
    Seconds(2);
    EXPECT_TRUE(scanner->isCamAvailable);
    EXPECT_TRUE(d.Active(kViewer));
    EXPECT_EQ(JoinField(d), "");
    EXPECT_NE(d.Text(kMessageText), "Joining lobby...");
    // The viewer follows the picture's proportions and the camera's turn.
    auto* viewer = d.Get<ui::RectTransform>(kViewer);
    ASSERT_NE(viewer, nullptr);
    EXPECT_NEAR(viewer->size().x / viewer->size().y, 320.f / 180.f, 1e-3);
    CameraOf(d).SetVideoRotationAngle(90);
    Step();
    const float turn = d.Find(kViewer)->transform().localEulerAngles().z;
    EXPECT_NEAR(std::fmod(turn + 360.f, 360.f), 270.f, 1e-3);

    // A code held in front of the running camera is read at the next attempt.
    d.In([&] { d.room()->EncodeTextToQr("LATER2"); });
    CameraOf(d).SetImageFile(Picture(d, *d.room()->qrTexture, "later.png"));
    Seconds(0.4);
    EXPECT_EQ(JoinField(d), "LATER2");
    EXPECT_FALSE(scanner->isCamAvailable);
    ASSERT_TRUE(StepUntil([&] { return d.Info("[LobbyUI] Join failed - resetting UI state"); }));
    EXPECT_TRUE(d.TakeError("no lobby with room code LATER2"));
}

// The lobby screen's test keys (M hides the advert panel, Space reloads the scene, G adds 100
// gems) belong to developer builds; in a player's build they do nothing. (A developer build
// keeps them, so the test exists only in a player's build.)
#ifndef SNOWVAULT_DEVELOPER
TEST_F(QrTest, TheLobbyScreensTestKeysDoNothingInAPlayersBuild) {
    Device& d = AddDevice("solo", "Sol", 0);
    Step(2);
    const int gems = d.In([] { return DATA::instance->GetGem(); });
    const uint64_t screen = d.In([] { return LobbyUI::Instance.get()->instanceId(); });
    for (input::KeyCode key : {input::KeyCode::G, input::KeyCode::Space, input::KeyCode::M}) {
        d.In([&] {
            auto& in = d.engine.Service<input::Input>();
            in.QueueEvent(input::InputEvent::KeyDown(key));
            in.QueueEvent(input::InputEvent::KeyUp(key));
        });
        Step(3);
    }
    EXPECT_EQ(d.In([] { return DATA::instance->GetGem(); }), gems);
    ASSERT_NE(d.In([] { return LobbyUI::Instance.get(); }), nullptr);
    EXPECT_EQ(d.In([] { return LobbyUI::Instance.get()->instanceId(); }), screen) << "the scene was reloaded";
}
#endif

struct DeviceCase {
    const char* name;
    std::vector<sdk::CameraDevice> devices;
    const char* chosen;
};

class CameraChoice : public QrTest, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(CameraChoice, TheFirstCameraThatDoesNotFaceTheFrontIsUsedElseTheFirst) {
    Device& d = AddDevice("solo", "Sol", 0);
    CameraOf(d).SetImageFile(BlankPicture(d));
    CameraOf(d).SetDevices(GetParam().devices);
    TapScan(d);
    CamScanManager* scanner = Scanner(d);
    ASSERT_NE(scanner->webCamTexture, nullptr);
    EXPECT_EQ(scanner->webCamTexture->deviceName(), GetParam().chosen);
    EXPECT_EQ(scanner->webCamTexture->requestedWidth(), 1280);
    EXPECT_EQ(scanner->webCamTexture->requestedHeight(), 720);
    EXPECT_EQ(scanner->webCamTexture->requestedFPS(), 30);
    EXPECT_TRUE(d.Info("Found " + std::to_string(GetParam().devices.size()) + " camera devices"));
    // Devices are examined in order up to the chosen one.
    for (const sdk::CameraDevice& c : GetParam().devices) {
        EXPECT_TRUE(d.Info("Device: " + c.name +
                           ", isFrontFacing: " + (c.isFrontFacing ? "True" : "False")));
        if (!c.isFrontFacing) break;
    }
    EXPECT_TRUE(scanner->isCamAvailable);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, CameraChoice,
    ::testing::Values(DeviceCase{"front_only", {{"Front", true}}, "Front"},
                      DeviceCase{"front_then_back", {{"Front", true}, {"Back", false}}, "Back"},
                      DeviceCase{"back_then_front", {{"Back", false}, {"Front", true}}, "Back"},
                      DeviceCase{"two_fronts", {{"Selfie", true}, {"Selfie2", true}}, "Selfie"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QrTest, WithoutACameraTheScannerStaysStoppedAndOnlyTheLogSaysSo) {
    Device& d = AddDevice("solo", "Sol", 0);
    CameraOf(d).SetImageFile({});
    TapScan(d);
    Seconds(1);
    CamScanManager* scanner = Scanner(d);
    EXPECT_TRUE(d.Info("Found 0 camera devices"));
    EXPECT_TRUE(d.Warned("No camera devices found"));
    EXPECT_FALSE(scanner->isCamAvailable);
    EXPECT_EQ(scanner->webCamTexture, nullptr);
    EXPECT_FALSE(d.Active(kScanner));
    EXPECT_FALSE(d.Active(kViewer));
}

struct FailedStartCase {
    const char* name;
    int pictureWidth;  // 0: the listed camera has no picture file at all
};

class FailedStart : public QrTest, public ::testing::WithParamInterface<FailedStartCase> {};

TEST_P(FailedStart, ACameraWithoutAPictureWiderThan100PixelsIsStoppedAndDropped) {
    Device& d = AddDevice("solo", "Sol", 0);
    if (GetParam().pictureWidth > 0) {
        CameraOf(d).SetImageFile(
            BlankPicture(d, "small.png", GetParam().pictureWidth, GetParam().pictureWidth));
    } else {
        CameraOf(d).SetImageFile({});
        CameraOf(d).SetDevices(std::vector<sdk::CameraDevice>{{"Back", false}});
    }
    TapScan(d);
    Seconds(1);
    CamScanManager* scanner = Scanner(d);
    EXPECT_TRUE(d.TakeError("Camera failed to initialize properly"));
    EXPECT_FALSE(scanner->isCamAvailable);
    EXPECT_EQ(scanner->webCamTexture, nullptr);
    EXPECT_FALSE(d.Active(kScanner));
}

INSTANTIATE_TEST_SUITE_P(Pictures, FailedStart,
                         ::testing::Values(FailedStartCase{"no_picture", 0},
                                           FailedStartCase{"width_100", 100}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QrTest, ACameraThatCannotBeOpenedIsReportedAndTheScannerStaysStopped) {
    Device& d = AddDevice("solo", "Sol", 0);
    CameraOf(d).SetImageFile(BlankPicture(d));
    CameraOf(d).SetOpenError("the camera is in use by another application");
    TapScan(d);
    Seconds(1);
    CamScanManager* scanner = Scanner(d);
    EXPECT_TRUE(
        d.TakeError("Error setting up camera: the camera is in use by another application"));
    EXPECT_FALSE(scanner->isCamAvailable);
    EXPECT_EQ(scanner->webCamTexture, nullptr);
    EXPECT_FALSE(d.Active(kScanner));
    // Once the camera is free again the same button starts it.
    CameraOf(d).SetOpenError("");
    ASSERT_TRUE(d.Click(kScanButton));
    Step();
    EXPECT_TRUE(scanner->isCamAvailable);
    EXPECT_TRUE(d.Active(kViewer));
}

TEST_F(QrTest, TheBackButtonOrDisablingTheScannerStopsTheCamera) {
    Device& d = AddDevice("solo", "Sol", 0);
    CamScanManager* scanner = Scanner(d);
    CameraOf(d).SetImageFile(BlankPicture(d));
    TapScan(d);
    ASSERT_TRUE(scanner->isCamAvailable);
    ASSERT_TRUE(d.Click(std::string(kScanner) + "/ButtonBackFromCam"));
    EXPECT_FALSE(scanner->isCamAvailable);
    EXPECT_EQ(scanner->webCamTexture, nullptr);
    EXPECT_FALSE(d.Active(kScanner));

    // Started again, and a code comes into view: no attempt follows once the component is off.
    TapScan(d);
    ASSERT_TRUE(scanner->isCamAvailable);
    // Tapping scan again restarts the one camera.
    ASSERT_TRUE(d.Click(kScanButton));
    Step();
    ASSERT_TRUE(scanner->isCamAvailable);
    d.In([&] { scanner->setEnabled(false); });
    EXPECT_FALSE(scanner->isCamAvailable);
    EXPECT_FALSE(d.Active(kScanner));
    d.In([&] { d.room()->EncodeTextToQr("NOPE12"); });
    CameraOf(d).SetImageFile(Picture(d, *d.room()->qrTexture, "code.png"));
    Seconds(1.5);
    EXPECT_EQ(JoinField(d), "");
}

}  // namespace
}  // namespace lobbyqr
