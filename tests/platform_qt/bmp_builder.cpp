// SPDX-License-Identifier: GPL-3.0-or-later
#include "bmp_builder.h"

#include <algorithm>

namespace qttest {
namespace {

// Writes a pixel array as an uncompressed BMP in memory: file header, 40-byte info header,
// optional colour table, then padded rows. MakeBmp settles the colour table and row size first,
// because the headers carry sizes and offsets derived from them. Put appends each multi-byte
// header field low byte first, whatever the host's byte order.
void Put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> MakeBmp(int width, int height, int bpp, const std::vector<plat::Color>& pixels) {
    std::vector<plat::Color> palette;
    std::vector<int> index;
    if (bpp <= 8) {
        for (const plat::Color& c : pixels) {
            auto it = std::find(palette.begin(), palette.end(), c);
            if (it == palette.end()) {
                palette.push_back(c);
                // push_back may have moved the storage, so the iterator is taken afresh.
                it = palette.end() - 1;
            }
            index.push_back(static_cast<int>(it - palette.begin()));
        }
        // Pads the table to the full size of the depth: 4 bits give 16 entries, 64 bytes. The
        // pixels may hold at most that many distinct colours.
        palette.resize(size_t{1} << bpp);
    }
    // Rows are padded to whole 4-byte units: 2 pixels of 24 bits are 48 bits, giving 8 bytes.
    const int rowBytes = ((width * bpp + 31) / 32) * 4;
    const uint32_t paletteBytes = static_cast<uint32_t>(palette.size() * 4);
    const uint32_t offset = 14 + 40 + paletteBytes;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put(out, offset + rowBytes * height, 4);
    Put(out, 0, 4);
    Put(out, offset, 4);
    Put(out, 40, 4);
    Put(out, width, 4);
    Put(out, height, 4);  // positive: bottom row first
    Put(out, 1, 2);
    Put(out, bpp, 2);
    Put(out, 0, 4);  // no compression
    Put(out, rowBytes * height, 4);
    Put(out, 2835, 4);
    Put(out, 2835, 4);
    Put(out, static_cast<uint32_t>(palette.size()), 4);
    Put(out, 0, 4);
    for (const plat::Color& c : palette) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    for (int y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(rowBytes, 0);
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y * width + x);
            if (bpp == 24) {
                row[x * 3] = pixels[i].b;
                row[x * 3 + 1] = pixels[i].g;
                row[x * 3 + 2] = pixels[i].r;
            } else {
                const int bit = x * bpp;
                // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and x =
                // 1 by 0.
                const int shift = 8 - bpp - (bit % 8);
                row[bit / 8] |= static_cast<uint8_t>(index[i] << shift);
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

}  // namespace qttest
