# `cmake --install`: what hot-update code built outside this tree needs. The headers keep their
# folder paths below include/gameclient (code includes "platform/engine/Engine.h"), the shared
# library goes to the library folder, the launcher and the package builder to bin, and a package
# configuration lets `find_package(gameclient)` give the imported target gameclient::gameclient.
#
# The configuration is written by hand rather than exported: the library's modules are folded
# into libgameclient.so, so a consumer needs only the library, its headers and what those
# headers include themselves (nlohmann-json).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(GC_INSTALL_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}/gameclient")
set(GC_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/gameclient")

foreach(folder IN ITEMS platform foundation ui boot tween debug_console)
  if(IS_DIRECTORY "${PROJECT_SOURCE_DIR}/${folder}")
    install(DIRECTORY "${PROJECT_SOURCE_DIR}/${folder}" DESTINATION "${GC_INSTALL_INCLUDEDIR}"
            FILES_MATCHING PATTERN "*.h")
  endif()
endforeach()

install(TARGETS gameclient LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}")

# Installed programs find the installed library next to them.
foreach(program IN ITEMS launcher package-builder)
  if(TARGET ${program})
    set_property(TARGET ${program} PROPERTY INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
    install(TARGETS ${program} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
    list(APPEND GC_INSTALLED_PROGRAMS ${program})
  endif()
endforeach()

# A sanitized library needs sanitized consumers.
set(GC_CONSUMER_OPTIONS "")
if(GC_SANITIZE)
  set(GC_CONSUMER_OPTIONS "-fsanitize=address,undefined")
endif()

# The descriptions of the libraries the application carries (platform/hotupdate installs them):
# a hot-update build packs them beside its code module.
set(GC_INSTALL_METADATADIR "${CMAKE_INSTALL_DATADIR}/gameclient/hotupdate-metadata")

configure_package_config_file(
  "${PROJECT_SOURCE_DIR}/cmake/gameclientConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/cmake/gameclientConfig.cmake"
  INSTALL_DESTINATION "${GC_INSTALL_CMAKEDIR}"
  PATH_VARS GC_INSTALL_INCLUDEDIR CMAKE_INSTALL_LIBDIR CMAKE_INSTALL_BINDIR GC_INSTALL_METADATADIR)
write_basic_package_version_file(
  "${PROJECT_BINARY_DIR}/cmake/gameclientConfigVersion.cmake"
  VERSION 1.0.0
  COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/cmake/gameclientConfig.cmake"
              "${PROJECT_BINARY_DIR}/cmake/gameclientConfigVersion.cmake"
        DESTINATION "${GC_INSTALL_CMAKEDIR}")
