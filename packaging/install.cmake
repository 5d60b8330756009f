# Install layout. quobrix takes vistrope, libgensock.so and the help pages
# from the directory its own program file lies in, as in the build folder, so
# all of them go into one private directory; bin/ holds a relative link to
# the program there. The link resolves through /proc/self/exe, so the program
# finds its companions however it was started.
include(GNUInstallDirs)
set(QBX_INSTALL_PRIVATEDIR "lib/quobrix" CACHE STRING
    "directory under the prefix for quobrix, vistrope, libgensock.so and the help pages")

install(TARGETS quobrix RUNTIME DESTINATION ${QBX_INSTALL_PRIVATEDIR})
if(TARGET vistrope)
  install(TARGETS vistrope RUNTIME DESTINATION ${QBX_INSTALL_PRIVATEDIR})
endif()
if(TARGET gensock)
  install(TARGETS gensock LIBRARY DESTINATION ${QBX_INSTALL_PRIVATEDIR})
endif()
install(FILES ${QBX_HELP_PAGES} DESTINATION ${QBX_INSTALL_PRIVATEDIR}/help)

# The link's target is relative, so that a package installed under another
# prefix or root still points into its own tree.
file(RELATIVE_PATH QBX_LINK_TARGET ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${QBX_INSTALL_PRIVATEDIR}/quobrix)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-link)
file(CREATE_LINK ${QBX_LINK_TARGET} ${CMAKE_BINARY_DIR}/install-link/quobrix SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/install-link/quobrix DESTINATION ${CMAKE_INSTALL_BINDIR})

# The desktop's menu entry and the program's icon.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/quobrix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The icon is the program's own 32 x 32 bitmap, as PNG files at 32, 64 and
# 128 pixels (each pixel a square block) for the hicolor theme.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  set(QBX_ICON_BMP ${CMAKE_SOURCE_DIR}/resources/quobrix/quobrix.bmp)
  set(QBX_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
  set(QBX_ICON_PNGS ${QBX_ICON_DIR}/32x32/apps/quobrix.png ${QBX_ICON_DIR}/64x64/apps/quobrix.png
                    ${QBX_ICON_DIR}/128x128/apps/quobrix.png)
  add_custom_command(OUTPUT ${QBX_ICON_PNGS}
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/packaging/icon_png.py ${QBX_ICON_BMP} ${QBX_ICON_DIR} 1 2 4
    DEPENDS ${QBX_ICON_BMP} ${CMAKE_SOURCE_DIR}/packaging/icon_png.py
    COMMENT "Making the icon theme's PNG files" VERBATIM)
  add_custom_target(quobrix_icons ALL DEPENDS ${QBX_ICON_PNGS})
  install(DIRECTORY ${QBX_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
else()
  message(STATUS "No Python 3: the desktop's icon files are not made")
endif()

install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The licence's terms and the changes, where Debian's tools and users look
# for them: a machine-readable copyright file (it names the GPL-3 text that
# every Debian system has) and the changelog, compressed without a name or
# time stamp so that the same text gives the same file.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
set(QBX_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${QBX_CHANGELOG_GZ}
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/changelog > ${QBX_CHANGELOG_GZ}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
  COMMENT "Compressing the changelog")
add_custom_target(changelog ALL DEPENDS ${QBX_CHANGELOG_GZ})
install(FILES ${QBX_CHANGELOG_GZ} DESTINATION ${CMAKE_INSTALL_DOCDIR})
