// Window classes, creation and destruction, message order, geometry.
#include <gtest/gtest.h>

#include "plat/window.h"

namespace {

TEST(WindowClass, RegistersOnce) {
    plat::WindowClass wc;
    wc.name = "QtTestOnce";
    wc.proc = &plat::DefWindowProc;
    EXPECT_TRUE(plat::RegisterWindowClass(wc));
    EXPECT_FALSE(plat::RegisterWindowClass(wc));
    EXPECT_TRUE(plat::IsClassRegistered("QtTestOnce"));
    EXPECT_FALSE(plat::IsClassRegistered("QtTestNever"));
}

}  // namespace
