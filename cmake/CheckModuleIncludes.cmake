# cmake -DSOURCE_DIR=<tree> -P CheckModuleIncludes.cmake
#
# Fails when a module includes a header of a module above it. Modules include one way only:
# platform <- foundation <- ui <- boot, with tween and debug_console beside ui (they may use
# platform and foundation, boot may use them, and ui, tween and debug_console use none of each
# other). apps, tools, samples, tests, bench and fuzz sit on top and may include anything.

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

# What each checked folder may include besides itself.
set(allowed_platform "")
set(allowed_foundation platform)
set(allowed_ui platform foundation)
set(allowed_tween platform foundation)
set(allowed_debug_console platform foundation)
set(allowed_boot platform foundation ui tween debug_console)
set(checked platform foundation ui tween debug_console boot)
set(project_folders ${checked} apps tools samples tests bench fuzz)
list(JOIN project_folders "|" folder_pattern)

set(violations "")
foreach(folder IN LISTS checked)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.hpp"
       "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.inl")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${folder_pattern})/")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^/]+)/.*$" "\\1" target "${line}")
      if(target STREQUAL folder OR target IN_LIST allowed_${folder})
        continue()
      endif()
      file(RELATIVE_PATH relative "${SOURCE_DIR}" "${file}")
      string(STRIP "${line}" line)
      list(APPEND violations "${relative}: ${line}")
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(LENGTH violations count)
  list(JOIN violations "\n  " listed)
  message(FATAL_ERROR "${count} include(s) against the module order "
                      "(platform <- foundation <- ui <- boot; tween, debug_console beside ui):\n"
                      "  ${listed}")
endif()
message(STATUS "module includes run one way")
