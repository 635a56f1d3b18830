// The room code's share flow (clipboard, share sheet, the lobby layer's sharing flag) and the QR
// reader on the room panel's own pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "lobby/PenguinMultiplayerLobby.h"
#include "platform/sdk/clipboard.h"
#include "platform/sdk/qr_decoder.h"
#include "platform/sdk/share.h"
#include "tests/lobby/qr_fixture.h"

namespace lobbyqr {
namespace {

constexpr const char* kShare = "Canvas/OnLobbyActivated/GroupCodeAndShareButton/ButtonShare";

TEST_F(QrTest, EveryShareTapCopiesTheCodeAndOnlyTheFirstOpensTheShareSheet) {
    Device& d = AddDevice("solo", "Sol", 0);
    ASSERT_TRUE(OpenLobby(d, "Sol", 0));
    Host(d);
    Step(2);
    const std::string code = d.lobby()->joinLobby->lobbyCode;
    sdk::Clipboard& clipboard = d.engine.Service<sdk::Clipboard>();
    PenguinMultiplayerLobby* lobby = d.lobby();
    EXPECT_FALSE(lobby->onShareCode);

    ASSERT_TRUE(d.Click(kShare));
    d.room()->isFocus = false;  // the share sheet covers the game
    EXPECT_EQ(d.In([&] { return clipboard.GetText(); }), code);
    EXPECT_TRUE(lobby->onShareCode);
    EXPECT_TRUE(d.room()->isIntentionallySharing);
    // The lobby layer remembered the room for a later recreation.
    EXPECT_TRUE(lobby->wasLobbyHost);
    EXPECT_EQ(lobby->previousLobbyName, "NameLobby77");
    Step(3);
    // While the sheet is open a drop is held back.
    d.In([&] { lobby->HandleTransportFailure(); });
    EXPECT_TRUE(d.Info("User is sharing code - delaying reconnection"));

    // Something else was copied meanwhile; another tap copies the code again, with no second sheet.
    d.In([&] { clipboard.SetText("something else"); });
    ASSERT_TRUE(d.Click(kShare));
    Step(3);
    EXPECT_EQ(d.In([&] { return clipboard.GetText(); }), code);
    EXPECT_EQ(d.engine.Service<sdk::ShareSheet>().requests().size(), 1u);
    EXPECT_TRUE(lobby->onShareCode);

    d.room()->isFocus = true;
    Step(2);
    EXPECT_FALSE(lobby->onShareCode);
    EXPECT_FALSE(d.room()->isIntentionallySharing);
    EXPECT_FALSE(d.room()->isProcessing);
    // Back in the game: the copy stays, and a later tap opens a new sheet.
    EXPECT_EQ(d.In([&] { return clipboard.GetText(); }), code);
    ASSERT_TRUE(d.Click(kShare));
    d.room()->isFocus = false;
    Step(3);
    EXPECT_EQ(d.engine.Service<sdk::ShareSheet>().requests().size(), 2u);
    d.room()->isFocus = true;
    Step(2);
    EXPECT_FALSE(lobby->onShareCode);
}

// A sheet that never takes the focus, or never gives it back, does not hold repairs back for ever.
TEST_F(QrTest, AShareEndsWhenTheSheetNeverTakesOrNeverReturnsTheFocus) {
    Device& d = AddDevice("solo", "Sol", 0);
    ASSERT_TRUE(OpenLobby(d, "Sol", 0));
    Host(d);
    Step(2);
    PenguinMultiplayerLobby* lobby = d.lobby();
    struct Case {
        const char* name;
        bool takesFocus;
        double endsAfter;  // seconds
    };
    for (const Case c : {Case{"never takes it", false, LobbyManager::kShareFocusLossWait},
                         Case{"keeps it", true, LobbyManager::kShareFocusReturnWait}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(d.Click(kShare));
        if (c.takesFocus) d.room()->isFocus = false;
        Seconds(c.endsAfter - 0.2);
        EXPECT_TRUE(lobby->onShareCode);
        Seconds(0.4);
        EXPECT_FALSE(lobby->onShareCode);
        EXPECT_FALSE(d.room()->isProcessing);
        d.room()->isFocus = true;
    }
    EXPECT_TRUE(d.Warned("The share sheet kept the focus too long - sharing ended"));
}

TEST(Clipboard, WithoutAWindowTheTextIsKeptInMemoryPerDeviceAndSaidOnce) {
    std::vector<std::string> lines;
    engine::Engine a, b;
    auto sink = a.AddLogSink([&](engine::LogLevel, const std::string& m) { lines.push_back(m); });
    engine::Engine::Scope scope(a);
    ASSERT_FALSE(sdk::Clipboard::usesSystemClipboard());
    sdk::Clipboard& clip = a.Service<sdk::Clipboard>();
    EXPECT_EQ(clip.GetText(), "");
    EXPECT_TRUE(clip.SetText("AB12CD"));
    EXPECT_TRUE(clip.SetText("XY34ZW"));
    EXPECT_EQ(clip.GetText(), "XY34ZW");
    EXPECT_EQ(b.Service<sdk::Clipboard>().GetText(), "");
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "clipboard: no video subsystem; the clipboard text is kept in memory"),
              1);
}

TEST(Camera, TheEnvironmentNamesThePictureFileOfANewDevice) {
    engine::Engine withFile, without;
    // The setting is read when a device's camera service is first asked for.
    ::setenv("SNOWVAULT_CAMERA_IMAGE", "/tmp/some-room-code.png", 1);
    sdk::Camera& camera = withFile.Service<sdk::Camera>();
    ::unsetenv("SNOWVAULT_CAMERA_IMAGE");
    engine::Engine::Scope scope(withFile);
    EXPECT_EQ(camera.imageFile(), "/tmp/some-room-code.png");
    EXPECT_EQ(camera.devices(), (std::vector<sdk::CameraDevice>{{"Camera", false}}));
    EXPECT_TRUE(without.Service<sdk::Camera>().devices().empty());
    // A missing file never plays.
    std::string error;
    std::shared_ptr<sdk::CameraTexture> texture =
        camera.CreateTexture("Camera", 1280, 720, 30, error);
    ASSERT_NE(texture, nullptr) << error;
    texture->Play();
    EXPECT_FALSE(texture->isPlaying());
    EXPECT_EQ(texture->width(), sdk::CameraTexture::kNoPictureSize);
    EXPECT_TRUE(texture->GetPixels32().empty());
}

// The QR reader against the pictures the room panel draws.
class QrReader : public QrTest {};

TEST_F(QrReader, ReadsBackEveryCodeTheRoomPanelDraws) {
    Device& d = AddDevice("solo", "Sol", 0);
    sdk::QrDecoder reader;
    for (const std::string text :
         {"A", "ABC123", "7KQ2XP", "NameLobby99999", "lobby code with spaces 0123456789"}) {
        d.In([&] { d.room()->EncodeTextToQr(text); });
        // Through a PNG file, as the camera stand-in sees it.
        std::shared_ptr<render::Image> seen =
            render::LoadPng(Picture(d, *d.room()->qrTexture, "qr.png"));
        ASSERT_NE(seen, nullptr);
        sdk::DecodeResult r = reader.Decode(*seen);
        EXPECT_EQ(r.error, "") << text;
        ASSERT_TRUE(r.text.has_value()) << text;
        EXPECT_EQ(*r.text, text);
    }
    // A redrawn code replaces the old one entirely.
    d.In([&] { d.room()->EncodeTextToQr(""); });
    EXPECT_FALSE(reader.Decode(*d.room()->qrTexture).text.has_value());
}

TEST(QrDecoder, PicturesThatCannotBeReadAreErrorsAndEmptyOnesHoldNoCode) {
    sdk::QrDecoder reader;
    std::vector<render::Color32> white(64 * 48, render::Color32{255, 255, 255, 255});
    sdk::DecodeResult blank = reader.Decode(white, 64, 48);
    EXPECT_EQ(blank.error, "");
    EXPECT_FALSE(blank.text.has_value());
    // Transparent pixels are paper, not ink.
    std::vector<render::Color32> clear(64 * 48, render::Color32{0, 0, 0, 0});
    EXPECT_FALSE(reader.Decode(clear, 64, 48).text.has_value());
    EXPECT_EQ(reader.Decode(clear, 64, 48).error, "");

    struct Case {
        int w, h;
        size_t count;
    };
    for (Case c : {Case{64, 48, 64 * 47}, Case{64, 48, 64 * 49}, Case{0, 48, 0}, Case{-1, 48, 0},
                   Case{20000, 1, 20000}}) {
        std::vector<render::Color32> pixels(c.count, render::Color32{255, 255, 255, 255});
        sdk::DecodeResult r = reader.Decode(pixels, c.w, c.h);
        EXPECT_NE(r.error, "") << c.w << "x" << c.h << " with " << c.count;
        EXPECT_FALSE(r.text.has_value());
    }
}

}  // namespace
}  // namespace lobbyqr
