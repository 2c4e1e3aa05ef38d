#pragma once
// PNG files of RGBA pixels (rows top to bottom): screenshots out, reference pictures in.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* At(int x, int y) const { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

bool WritePng(const std::string& path, const Image& image);
// False (and an empty image) when the file is missing or not a picture.
bool ReadPng(const std::string& path, Image& image);

}  // namespace engine
