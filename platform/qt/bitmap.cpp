// SPDX-License-Identifier: GPL-3.0-or-later
// Bitmaps from BMP data (embedded resources registered by name, or memory)
// and the two block transfers: straight, and onto a parallelogram.
#include <QByteArray>
#include <QTransform>

#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "dc.h"
#include "draw_geometry.h"

namespace plat {
namespace qt {
namespace {

// Keeps BMP files as raw bytes under upper-cased names and decodes them afresh on each load, so
// every caller gets a Bitmap of its own to delete. The header check runs both at registration and
// before decoding, and also supplies the depth a Bitmap reports. The mutex guards the map of
// bytes; the block transfers never touch it and work on a decoded image alone.
std::mutex g_resourceMutex;
std::unordered_map<std::string, std::vector<unsigned char>> g_resources;

std::string ResourceKey(const std::string& name) {
    std::string key = name;
    // toupper is undefined for negative values, which a plain char above 127 may have, hence the
    // cast.
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

uint32_t ReadLE(const unsigned char* p, int bytes) {
    uint32_t v = 0;
    // Starts at the highest byte, so the bytes 18 00 (hex) give 0x0018, or 24.
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// Bits per pixel from the file and info headers; 0 when this is no BMP.
int BmpBitsPerPixel(const unsigned char* data, size_t size) {
    // 30 bytes reach just past the two-byte depth at offset 28, so every read below stays inside
    // the data.
    if (!data || size < 30 || data[0] != 'B' || data[1] != 'M') return 0;
    const uint32_t infoSize = ReadLE(data + 14, 4);
    if (infoSize == 12) return static_cast<int>(ReadLE(data + 24, 2));  // the oldest header
    return infoSize >= 40 ? static_cast<int>(ReadLE(data + 28, 2)) : 0;
}

}  // namespace

QImage ResourceImage(const std::string& name) {
    std::unique_ptr<Bitmap> b(LoadBitmapResource(name));
    // QImage shares its pixels by reference count, so the result outlives the Bitmap freed here;
    // an unknown name gives a null image.
    return b ? b->image : QImage();
}

}  // namespace qt

bool RegisterBitmapResource(const std::string& name, const void* data, size_t size) {
    auto* bytes = static_cast<const unsigned char*>(data);
    if (name.empty() || qt::BmpBitsPerPixel(bytes, size) == 0) return false;
    std::lock_guard<std::mutex> lock(qt::g_resourceMutex);
    // Copies the bytes; a name registered again, in whatever case, replaces the earlier data.
    qt::g_resources[qt::ResourceKey(name)].assign(bytes, bytes + size);
    return true;
}

Bitmap* LoadBitmapResource(const std::string& name) {
    std::lock_guard<std::mutex> lock(qt::g_resourceMutex);
    auto it = qt::g_resources.find(qt::ResourceKey(name));
    if (it == qt::g_resources.end()) return nullptr;
    // Decodes with the lock still held, because a registration could replace these bytes
    // meanwhile.
    return LoadBitmapFromBmp(it->second.data(), it->second.size());
}

Bitmap* LoadBitmapFromBmp(const void* data, size_t size) {
    auto* bytes = static_cast<const unsigned char*>(data);
    const int bpp = qt::BmpBitsPerPixel(bytes, size);
    if (bpp == 0) return nullptr;
    QImage image;
    if (!image.loadFromData(bytes, static_cast<int>(size), "BMP")) return nullptr;
    auto* b = new Bitmap;
    b->image = image.convertToFormat(QImage::Format_RGB32);
    // The image is now 32-bit, so the file's own depth is kept apart: an 8-bit file still reports
    // 8.
    b->bitsPerPixel = bpp;
    return b;
}

Size GetBitmapSize(Bitmap* b) { return b ? Size{b->image.width(), b->image.height()} : Size{}; }

int GetBitmapBitsPerPixel(Bitmap* b) { return b ? b->bitsPerPixel : 0; }

void DeleteBitmap(Bitmap* b) { delete b; }

bool PlgBlt(DrawContext* dc, const Point pts[3], Bitmap* b, int sx, int sy, int w, int h) {
    if (!dc || !pts || !b || w <= 0 || h <= 0) return false;
    const QTransform t = qt::ParallelogramMap(pts, sx, sy, w, h);
    const QImage& source = b->image;
    // Drawn at its own source position, since the transform maps source coordinates onto the
    // parallelogram.
    return qt::DrawOn(dc, [&](QPainter& p) { p.drawImage(QPoint(sx, sy), source, QRect(sx, sy, w, h)); },
                      qt::DrawSetup{&t});
}

bool BitBlt(DrawContext* dc, int x, int y, Bitmap* b, int sx, int sy, int w, int h) {
    if (!dc || !b || w <= 0 || h <= 0) return false;
    const QImage& source = b->image;
    return qt::DrawOn(dc, [&](QPainter& p) { p.drawImage(QPoint(x, y), source, QRect(sx, sy, w, h)); },
                      qt::DrawSetup{nullptr, QPainter::CompositionMode_Source});
}

}  // namespace plat
