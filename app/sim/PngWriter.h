// app/sim/PngWriter.h
// Writes an RGB image as a PNG file with no library: stored (uncompressed) deflate blocks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RgbImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // row by row from the top, 3 bytes a pixel

    RgbImage(int w, int h, std::uint32_t fill = 0xffffff);
    void Set(int x, int y, std::uint32_t rgb);
    std::uint32_t Get(int x, int y) const;
};

// False (with `error`) when the file cannot be written.
bool WritePng(const RgbImage& image, const std::string& path, std::string* error);
