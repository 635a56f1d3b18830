/*
 * Builds the art registry once for the whole suite, because drawing is slow, and reads sprite
 * pixels for the tests. reg() is valid only between suite setup and teardown.
 */
#include "tests/assets/art_fixture.h"

engine::ResourceRegistry* ArtTest::registry_ = nullptr;

void ArtTest::SetUpTestSuite() {
    registry_ = new engine::ResourceRegistry();
    assets::RegisterArt(*registry_);
}

void ArtTest::TearDownTestSuite() {
    delete registry_;
    registry_ = nullptr;
}

int OpaquePixels(const render::Sprite& s, int minAlpha) {
    int n = 0;
    for (int y = s.rect.y; y < s.rect.y + s.rect.height; ++y)
        for (int x = s.rect.x; x < s.rect.x + s.rect.width; ++x)
            if (s.image->GetPixel(x, y).a > minAlpha) ++n;
    return n;
}

std::vector<uint8_t> RectBytes(const render::Sprite& s) {
    std::vector<uint8_t> out;
    for (int y = s.rect.y; y < s.rect.y + s.rect.height; ++y) {
        // Four bytes per pixel: in an image 10 wide, a rect at x 2 starts row 3 at byte (3 * 10 +
        // 2) * 4 = 128.
        const uint8_t* row = s.image->data() + (static_cast<size_t>(y) * s.image->width() + s.rect.x) * 4;
        out.insert(out.end(), row, row + s.rect.width * 4);
    }
    return out;
}
