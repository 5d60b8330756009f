# Included by the top-level CMakeLists.txt after quobrix_lib.
# The program's version, compiler and build type, for --version and the man
# page (QBX_COMPILER and QBX_BUILD_TYPE come from the top-level list, which
# gives the result documents the same names).
set_source_files_properties(${CMAKE_SOURCE_DIR}/ui/batch_options.cpp PROPERTIES COMPILE_DEFINITIONS
  "QBX_VERSION=\"${PROJECT_VERSION}\";QBX_COMPILER=\"${QBX_COMPILER}\";QBX_BUILD_TYPE=\"${QBX_BUILD_TYPE}\"")
# The man page quobrix(1), printed from the same options table as --help by
# a small generator that needs nothing but the table.
add_executable(gen_man_page ${CMAKE_SOURCE_DIR}/tools/gen_man_page.cpp
  ${CMAKE_SOURCE_DIR}/ui/man_page.cpp ${CMAKE_SOURCE_DIR}/ui/batch_options.cpp ${CMAKE_SOURCE_DIR}/ui/paper_size.cpp
  ${CMAKE_SOURCE_DIR}/history/run_reference.cpp)
target_include_directories(gen_man_page PRIVATE ${CMAKE_SOURCE_DIR})
set(QBX_MAN_PAGE ${CMAKE_BINARY_DIR}/quobrix.1)
add_custom_command(OUTPUT ${QBX_MAN_PAGE}
  COMMAND gen_man_page > ${QBX_MAN_PAGE}
  DEPENDS gen_man_page
  COMMENT "Writing the man page quobrix.1")
# Installed compressed, as man pages are on Debian (-n: no name or time in
# the header, so the same page gives the same file).
add_custom_command(OUTPUT ${QBX_MAN_PAGE}.gz
  COMMAND gzip -9nc ${QBX_MAN_PAGE} > ${QBX_MAN_PAGE}.gz
  DEPENDS ${QBX_MAN_PAGE}
  COMMENT "Compressing the man page")
add_custom_target(man_page ALL DEPENDS ${QBX_MAN_PAGE} ${QBX_MAN_PAGE}.gz)
include(GNUInstallDirs)
install(FILES ${QBX_MAN_PAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
