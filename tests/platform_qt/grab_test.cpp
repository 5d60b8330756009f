// SPDX-License-Identifier: GPL-3.0-or-later
// Screenshots of whole windows: frame, menu bar, inner frames and the
// client image. Set QBX_SCREENSHOT to a path to keep one for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "plat/draw.h"
#include "plat/menu.h"
#include "plat/window.h"
#include "recorder.h"
#include "support/pictures.h"

namespace {

// Builds a frame with a menu and a captioned child, draws text and a red disc through the child's
// context, and saves the whole frame as a PNG. The result is checked in two passes: the raw bytes
// for signature and header size, then the decoded picture for colour counts. The fonts, brushes
// and menu stay alive until the last grab is done.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// PNG's width and height from its header chunk.
plat::Size PngSize(const std::string& png) {
    // PNG stores these numbers with the high byte first. The uint8_t cast keeps a byte of 0x80 or
    // more from being sign-extended where char is signed: a width of 420 is 00 00 01 A4, so 256 +
    // 164.
    auto be32 = [&](size_t at) {
        return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
               (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
    };
    // The 8-byte signature, 4-byte length and 4-byte type put the width at 16 and the height at
    // 20, so 24 bytes are needed before be32 may index.
    if (png.size() < 24) return {};
    return {static_cast<int>(be32(16)), static_cast<int>(be32(20))};
}

TEST(Grab, WholeWindowBecomesAPng) {
    const plat::MenuResource rows[] = {
        {plat::MenuEntry::Popup, 0, "&File", 0},      {plat::MenuEntry::Item, 1, "&New Test", 0},
        {plat::MenuEntry::EndPopup, 0, nullptr, 0},   {plat::MenuEntry::Popup, 0, "&Options", 0},
        {plat::MenuEntry::Item, 2, "&Long Test", 0},  {plat::MenuEntry::EndPopup, 0, nullptr, 0},
        {plat::MenuEntry::Popup, 0, "&Help", 0},      {plat::MenuEntry::Item, 3, "&Index\tF1", 0},
        {plat::MenuEntry::EndPopup, 0, nullptr, 0},
    };
    plat::Menu* menu = plat::LoadMenu(rows, std::size(rows));
    plat::CreateParams p;
    p.className = qttest::GreyNoRedrawClass();
    p.caption = "Quobrix";
    p.style = plat::kStyleOverlapped | plat::kStyleVisible;
    p.width = 420;
    p.height = 300;
    p.menu = menu;
    plat::Window* frame = plat::CreateWindow(p);
    ASSERT_NE(frame, nullptr);
    plat::Window* results = qttest::Make(plat::kStyleChild | plat::kStyleVisible | plat::kStyleCaption |
                                             plat::kStyleSysMenu | plat::kStyleVScroll,
                                         300, 180, frame, qttest::RecordingClass(), "Results");
    ASSERT_NE(results, nullptr);
    plat::MoveWindow(results, 20, 20, 300, 180, true);
    plat::SetScrollRange(results, plat::Bar::Vertical, 0, 10, true);
    // Pending paints run before the drawing below, so that a first erase does not wipe it out.
    plat::ProcessPendingEvents();

    plat::DrawContext* dc = plat::GetDC(results);
    plat::FontSpec request;
    request.face = "Cour";
    request.height = 16;
    plat::Font* f = plat::CreateFont(request);
    plat::SelectFont(dc, f);
    plat::TextOut(dc, 4, 4, "Numeric Sort      : 1234.5 /s");
    plat::TextOut(dc, 4, 22, "Video Score       : 100");
    plat::Brush* red = plat::CreateSolidBrush({200, 0, 0});
    plat::SelectBrush(dc, red);
    plat::Ellipse(dc, 200, 60, 260, 120);
    plat::ReleaseDC(results, dc);

    const char* keep = std::getenv("QBX_SCREENSHOT");
    const char* dir = std::getenv("QBX_TEST_DIR");
    // The file name is appended only to the directory; a path from QBX_SCREENSHOT is used whole.
    const std::string path = keep ? keep : std::string(dir ? dir : "/tmp") + "/grab.png";
    ASSERT_TRUE(plat::GrabWindowToPng(frame, path));
    const std::string png = ReadFile(path);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(PngSize(png).cx, 420);
    EXPECT_EQ(PngSize(png).cy, 300);
    // What was drawn into the child's image is in the picture: the red disc
    // of diameter 60 inside its black outline, and the two lines of text.
    const plat::SurfacePixels picture = qbxtest::LoadPicture(path);
    const int disc = qbxtest::CountColour(picture, qbxtest::Whole(picture), plat::Color{200, 0, 0});
    // The box from 200 to 260 gives a radius of 30, less about half a pixel for the outline. The
    // limits leave room for edge pixels.
    EXPECT_GT(disc, 2500);  // pi * 29.5^2 = 2734
    EXPECT_LT(disc, 2900);
    EXPECT_GT(qbxtest::CountPixels(picture, qbxtest::Whole(picture), qbxtest::IsDark), 600);
    EXPECT_GE(qbxtest::DistinctColours(picture, qbxtest::Whole(picture)), 5);
    // A path that cannot be written must give false, tried while the frame still exists.
    EXPECT_FALSE(plat::GrabWindowToPng(frame, "/nonexistent-dir/x.png"));

    // The frame goes before the menu it was created with.
    plat::DestroyWindow(frame);
    plat::DestroyMenu(menu);
    plat::DeleteFont(f);
    plat::DeleteBrush(red);
}

}  // namespace
