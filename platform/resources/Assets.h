#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/engine/TextAsset.h"
#include "platform/engine/math/Vector2.h"

namespace engine {

// Assets are data only: images and fonts are described, never decoded.

// An image's size in pixels.
class Texture : public Object {
public:
    Texture(std::string name, int width, int height)
        : Object(std::move(name)), width_(width), height_(height) {}
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    int width_;
    int height_;
};

// A rectangle in texture pixels; the origin is the texture's lower left corner.
struct SpriteRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    friend bool operator==(const SpriteRect&, const SpriteRect&) = default;
};

// A part of a texture to draw, with its pivot in [0, 1] of the rectangle.
class Sprite : public Object {
public:
    Sprite(std::string name, Ref<engine::Texture> texture, SpriteRect rect,
           Vector2 pivot = {0.5f, 0.5f})
        : Object(std::move(name)), texture_(std::move(texture)), rect_(rect), pivot_(pivot) {}
    Ref<engine::Texture> Texture() const { return texture_; }
    SpriteRect Rect() const { return rect_; }
    Vector2 Pivot() const { return pivot_; }

private:
    Ref<engine::Texture> texture_;
    SpriteRect rect_;
    Vector2 pivot_;
};

// A font file and the size it is drawn at by default (0: the widget decides). A built-in font names
// its file; one from a package, which has no file of its own, carries the font file's bytes.
class Font : public Object {
public:
    Font(std::string name, std::filesystem::path file, int size = 0)
        : Object(std::move(name)), file_(std::move(file)), size_(size) {}
    Font(std::string name, std::shared_ptr<const std::vector<std::uint8_t>> data, int size = 0)
        : Object(std::move(name)), size_(size), data_(std::move(data)) {}
    const std::filesystem::path& FilePath() const { return file_; }
    // The font file's bytes when it came from a package; null for a built-in font.
    const std::shared_ptr<const std::vector<std::uint8_t>>& Data() const { return data_; }
    int Size() const { return size_; }

private:
    std::filesystem::path file_;
    int size_;
    std::shared_ptr<const std::vector<std::uint8_t>> data_;
};

}  // namespace engine
