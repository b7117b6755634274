// The window's icon from the XPM lines the layout keeps: one character a
// pixel, "None" transparent, colours as #RRGGBB.

#include "runtime/win32_controls.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

namespace win32kit {

HICON iconFromXpm(std::span<const char* const> xpm)
{
    if (xpm.empty()) return nullptr;
    int width = 0, height = 0, colours = 0, perPixel = 0;
    if (std::sscanf(xpm[0], "%d %d %d %d", &width, &height, &colours, &perPixel) != 4 || perPixel != 1 ||
        width <= 0 || height <= 0 || width > 256 || height > 256 ||
        xpm.size() != static_cast<size_t>(1 + colours + height)) {
        return nullptr;
    }
    std::uint32_t table[256] = {};  // 0: transparent
    for (int i = 0; i < colours; ++i) {
        const std::string line = xpm[1 + static_cast<size_t>(i)];
        const auto hash = line.find('#');
        unsigned rgb = 0;
        if (hash != std::string::npos && std::sscanf(line.c_str() + hash + 1, "%6x", &rgb) == 1) {
            table[static_cast<unsigned char>(line[0])] = 0xFF000000u | rgb;
        }
    }
    std::vector<std::uint32_t> pixels(static_cast<size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        const std::string row = xpm[1 + static_cast<size_t>(colours + y)];
        for (int x = 0; x < width && x < static_cast<int>(row.size()); ++x) {
            pixels[static_cast<size_t>(y * width + x)] = table[static_cast<unsigned char>(row[static_cast<size_t>(x)])];
        }
    }
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = width;
    header.bV5Height = -height;  // top row first
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (colour == nullptr) return nullptr;
    std::copy(pixels.begin(), pixels.end(), static_cast<std::uint32_t*>(bits));
    HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(mask);
    DeleteObject(colour);
    return icon;
}

} // namespace win32kit
