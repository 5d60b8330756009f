// SPDX-License-Identifier: GPL-3.0-or-later
// Plain pixels to and from PNG files.
#include "plat/pixels.h"

#include <QImage>
#include <QString>

#include "image_pixels.h"

namespace plat {

// Copies a QImage of any format into a flat array, top row first and left to right, and saves or
// loads such arrays as PNG files. Loading decodes into a QImage and passes it through the same
// conversion. Saving builds an RGB32 image one pixel at a time, so transparency is kept in neither
// direction.
void qt::ImageToPixels(const QImage& source, SurfacePixels* out) {
    // The row cast below needs exactly one 32-bit QRgb per pixel, whatever depth the source had.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    out->width = image.width();
    out->height = image.height();
    out->pixels.clear();
    out->pixels.reserve(static_cast<size_t>(out->width) * out->height);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            out->pixels.push_back(Color{static_cast<uint8_t>(qRed(row[x])), static_cast<uint8_t>(qGreen(row[x])),
                                        static_cast<uint8_t>(qBlue(row[x]))});
    }
}

bool SaveSurfacePixelsPng(const SurfacePixels& p, const std::string& path) {
    if (p.width <= 0 || p.height <= 0) return false;
    QImage image(p.width, p.height, QImage::Format_RGB32);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const Color c = p.at(x, y);
            image.setPixel(x, y, qRgb(c.r, c.g, c.b));
        }
    return image.save(QString::fromStdString(path), "PNG");
}

bool LoadPngPixels(const std::string& path, SurfacePixels* out) {
    QImage image;
    // A null out is refused before the file is read, and a failed load leaves *out as it was.
    if (!out || !image.load(QString::fromStdString(path), "PNG")) return false;
    qt::ImageToPixels(image, out);
    return true;
}

}  // namespace plat
