# Build helpers shared by every folder.
#
# Each source folder is a static, position-independent module (gc_module) so that a test links only
# what it tests. All modules are folded whole into one shared library, libgameclient, which the
# launcher and hot-update modules link so that they share one set of singletons and registries.

set(GC_WARNINGS -Wall -Wextra -Wpedantic -Werror)

# add_subdirectory for the folder itself when it has a CMakeLists.txt, otherwise for every folder
# below it that has one (searched depth first, in name order). Folders appear as the project grows,
# without editing a shared list.
function(gc_add_subdirectories dir)
  set(full "${CMAKE_CURRENT_SOURCE_DIR}/${dir}")
  if(EXISTS "${full}/CMakeLists.txt")
    add_subdirectory("${dir}")
    return()
  endif()
  if(NOT IS_DIRECTORY "${full}")
    return()
  endif()
  file(GLOB children RELATIVE "${full}" "${full}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${full}/${child}")
      gc_add_subdirectories("${dir}/${child}")
    endif()
  endforeach()
endfunction()

# gc_module(<name> SOURCES ... [DEPS ...]) — a module of the shared library.
function(gc_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${M_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${M_DEPS})
  target_compile_options(${name} PRIVATE ${GC_WARNINGS})
  set_property(GLOBAL APPEND PROPERTY GC_MODULES ${name})
endfunction()

# gc_test(<name> LABEL <label> [THREADED] SOURCES ... [DEPS ...]) — a GoogleTest suite run through
# CTest. THREADED suites (work on more than one thread) are labelled "<label>-threaded"; the
# ThreadSanitizer build runs them (`ctest -L threaded`).
function(gc_test name)
  cmake_parse_arguments(T "THREADED" "LABEL" "SOURCES;DEPS" ${ARGN})
  if(T_THREADED)
    # One label (the discovered tests' properties take no lists); labels match as patterns, so
    # `ctest -L platform` still selects these.
    set(T_LABEL "${T_LABEL}-threaded")
    set_property(GLOBAL APPEND PROPERTY GC_THREADED_TESTS ${name})
  endif()
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gmock GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${GC_WARNINGS})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES LABELS "${T_LABEL}" TIMEOUT 120)
endfunction()

# gc_bench(<name> SOURCES ... [DEPS ...]) — a Google Benchmark program; never part of CTest.
function(gc_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${B_DEPS} benchmark::benchmark)
  target_compile_options(${name} PRIVATE ${GC_WARNINGS})
endfunction()

function(gc_make_shared_library name)
  get_property(modules GLOBAL PROPERTY GC_MODULES)
  list(REMOVE_DUPLICATES modules)
  set(stub "${CMAKE_CURRENT_BINARY_DIR}/gc_shared_stub.cpp")
  file(WRITE "${stub}" "// The shared library is made of its modules only.\n")
  add_library(${name} SHARED "${stub}")
  # Every module whole, in one group ahead of the ordinary link line; the ordinary listing of the
  # same modules below then adds nothing but their external dependencies.
  set(archives "")
  foreach(m IN LISTS modules)
    list(APPEND archives "$<TARGET_FILE:${m}>")
  endforeach()
  target_link_options(${name} PRIVATE "LINKER:--whole-archive" ${archives} "LINKER:--no-whole-archive")
  target_link_libraries(${name} PUBLIC ${modules})
endfunction()

# gc_fuzz(<name> SOURCES ... [DEPS ...]) — a libFuzzer target (GC_FUZZ builds only). Its folder's
# corpus/ and regressions/ inputs are replayed once each as the CTest test <name>_replay.
function(gc_fuzz name)
  cmake_parse_arguments(F "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${F_DEPS})
  target_compile_options(${name} PRIVATE ${GC_WARNINGS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  file(GLOB inputs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/corpus/*"
       "${CMAKE_CURRENT_SOURCE_DIR}/regressions/*")
  list(FILTER inputs EXCLUDE REGEX "/README[^/]*$")
  list(SORT inputs)
  # Files given by name are run once each; the target then exits with the first failure, if any.
  add_test(NAME ${name}_replay COMMAND ${name} -rss_limit_mb=2048 ${inputs})
  set_tests_properties(${name}_replay PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()
