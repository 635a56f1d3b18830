// One registry filled by RegisterArt, shared by the asset tests (drawing is the slow part).
#pragma once
#include <gtest/gtest.h>

#include "assets/skins.h"
#include "platform/engine/resources.h"
#include "platform/render/sprite.h"

class ArtTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    static engine::ResourceRegistry& reg() { return *registry_; }

private:
    static engine::ResourceRegistry* registry_;
};

// Pixels of the sprite's rect with alpha above `minAlpha`.
int OpaquePixels(const render::Sprite& sprite, int minAlpha = 128);
// The sprite's rect pixels as bytes, row by row.
std::vector<uint8_t> RectBytes(const render::Sprite& sprite);
