// SPDX-License-Identifier: GPL-3.0-or-later
// OpenGL made to order: another library file for a name, and one pixel
// format description for every format.
#include "plat/library.h"
#include "plat/testing.h"
#include "reported_value.h"
#include "test_seams.h"

namespace plat {

void SetGLLibraryFile(const std::string& name, const std::string& file) { SetLibraryFile(name, file); }

void OverridePixelFormatDescription(const PixelFormatDescriptor* d) {
    ReportedValue<PixelFormatDescriptor, &seams::pixelFormatSource>::Set(d);
}

}  // namespace plat
