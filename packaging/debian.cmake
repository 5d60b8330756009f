# The Debian package: `cpack -G DEB` in a build folder gives
# quobrix_<version>_amd64.deb with everything the install rules put in place.
set(QBX_PACKAGE_MAINTAINER "Quobrix developers <maintainers@quobrix.invalid>" CACHE STRING
    "the Maintainer field of the Debian package")

set(CPACK_PACKAGE_NAME quobrix)
set(CPACK_PACKAGE_VENDOR "Quobrix")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "system-level benchmark for Linux desktops")
set(CPACK_PACKAGE_DESCRIPTION
    "Quobrix measures the processor with eleven compute kernels, single- or
multi-threaded, the fixed drives with cached and direct file transfers, and
the graphics system with six timed drawing tests (2-D and OpenGL 3-D) in a
window of its own. Every measurement is scored against a reference machine;
the results log can be saved, printed and mailed. A batch mode runs the
benchmark without a window and prints the log.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QBX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link come from dpkg-shlibdeps. What is only
# opened at run time is named here: Qt's window-system plugins (xcb,
# offscreen) and libGL.so.1, which vistrope opens by name before its 3-D test.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libgl1")
# The faces the font test asks for by their old names map onto these.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# CPack adds an ldconfig call to postinst and postrm for every shared
# object under /usr/lib, also for libgensock.so, which lies in the program's
# private folder where the dynamic linker never looks; the package is
# rewritten without those two scripts once CPack has made it.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/drop_ldconfig.cmake)

include(CPack)
