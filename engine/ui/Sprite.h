#pragma once
// A named RGBA image for the UI: made by code (pixels, or one of the shapes below) or loaded from a
// file. Sprites are white where they should take the widget's colour, so one sprite serves many tints.
// Pixel rows are stored bottom row first (UV (0, 0) is the lower-left corner).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/UiDrawData.h"

namespace engine::ui {

// Border for nine-slice drawing, in pixels: left, bottom, right, top.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
};

class Sprite {
public:
    using Border = SpriteBorder;

    // `rgba` holds width*height*4 bytes, bottom row first. Replaces a sprite of the same name.
    static std::shared_ptr<Sprite> Create(std::string_view name, int width, int height,
                                          std::vector<uint8_t> rgba, Border border = {});
    // Loads a PNG/JPEG/TGA/BMP file. On failure logs an error naming the file and returns null.
    static std::shared_ptr<Sprite> Load(std::string_view name, const std::string& path);
    static std::shared_ptr<Sprite> Find(std::string_view name);
    static void ClearRegistry();

    // Shapes drawn by code, white with smooth edges.
    static std::shared_ptr<Sprite> RoundedRect(std::string_view name, int width, int height, float radius);
    static std::shared_ptr<Sprite> Circle(std::string_view name, int diameter);
    static std::shared_ptr<Sprite> Ring(std::string_view name, int diameter, float thickness);

    const std::string& Name() const { return name_; }
    int Width() const { return texture_.width; }
    int Height() const { return texture_.height; }
    float Aspect() const {
        return texture_.height > 0 ? static_cast<float>(texture_.width) / texture_.height : 1;
    }
    const Border& GetBorder() const { return border_; }
    const UiTexture& Texture() const { return texture_; }
    // Replaces the pixels (same size or not); the renderer re-uploads.
    void SetPixels(int width, int height, std::vector<uint8_t> rgba);

private:
    std::string name_;
    UiTexture texture_;
    Border border_;
};

}  // namespace engine::ui
