// SPDX-License-Identifier: GPL-3.0-or-later
// A toolkit image as plain pixels (tests and pictures).
#pragma once
#include <QImage>

#include "plat/pixels.h"

namespace plat::qt {

void ImageToPixels(const QImage& image, SurfacePixels* out);

}  // namespace plat::qt
