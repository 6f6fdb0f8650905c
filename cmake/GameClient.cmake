# Build helpers shared by every folder.
#
# Each source folder is a static, position-independent module (gc_module) so that a test links only
# what it tests. All modules are folded whole into one shared library, libgameclient, which the
# launcher and hot-update modules link so that they share one set of singletons and registries.

# Warnings are errors in the project's own builds (scripts/test, CI: GC_WERROR=ON); a user who builds
# or embeds the library with another compiler version is not stopped by a new warning.
set(GC_WARNINGS -Wall -Wextra -Wpedantic)
if(GC_WERROR)
  list(APPEND GC_WARNINGS -Werror)
endif()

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

# gc_module(<name> [REGISTERS] SOURCES ... [DEPS ...]) — a module of the shared library.
#
# REGISTERS: the module registers types (or other entries) from static initialisers, which nothing
# else refers to. Every program linking it then takes the whole archive, so that a static link
# keeps the registrations as the shared library does. The archive itself is <name>_archive; <name>
# is the whole-archive link of it.
function(gc_module name)
  cmake_parse_arguments(M "REGISTERS" "" "SOURCES;DEPS" ${ARGN})
  set(archive ${name})
  if(M_REGISTERS)
    set(archive ${name}_archive)
  endif()
  add_library(${archive} STATIC ${M_SOURCES})
  target_include_directories(${archive} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${archive} PUBLIC ${M_DEPS})
  target_compile_options(${archive} PRIVATE ${GC_WARNINGS})
  if(M_REGISTERS)
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${archive}>")
  endif()
  set_property(GLOBAL APPEND PROPERTY GC_MODULES ${archive})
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
  # A test program compiles its files in batches of four (a unity build): most of the time of a test
  # file goes to the headers and the test library's templates it shares with its neighbours. A file
  # that must stay a translation unit of its own (or reuses a neighbour's helper names) sets
  # SKIP_UNITY_BUILD_INCLUSION.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 4)
  # In the optimised builds, test code itself compiles at -Og: the code under test comes optimised
  # from its modules, and code generation at -O2/-O3 for the test bodies and the test library's
  # templates was half the time of a whole build. Debug information stays complete.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-Og>)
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

# gc_make_shared_library(<name>) — every module whole in one shared library. Its consumers get the
# library, the include directory and the external libraries the modules use, never a module: a
# program or code module that carried a module of its own beside the library would hold a second
# copy of its registries and singletons. Statically linked external libraries reach consumers with
# their compile settings only, for the same reason.
function(gc_make_shared_library name)
  get_property(modules GLOBAL PROPERTY GC_MODULES)
  list(REMOVE_DUPLICATES modules)
  set(stub "${CMAKE_CURRENT_BINARY_DIR}/gc_shared_stub.cpp")
  file(WRITE "${stub}" "// The shared library is made of its modules only.\n")
  add_library(${name} SHARED "${stub}")
  target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}")
  # Every module whole, once, in one group; then the external libraries the modules use. (The
  # modules are not linked as targets: their dependencies on each other would list some twice.)
  set(archives "")
  foreach(m IN LISTS modules)
    list(APPEND archives "$<TARGET_FILE:${m}>")
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS "$<TARGET_FILE:${m}>")
  endforeach()
  add_dependencies(${name} ${modules})
  target_link_options(${name} PRIVATE "LINKER:--whole-archive" ${archives} "LINKER:--no-whole-archive")
  set(externals "")
  foreach(m IN LISTS modules)
    get_target_property(deps ${m} INTERFACE_LINK_LIBRARIES)
    foreach(dep IN LISTS deps)
      if(dep AND NOT dep MATCHES "^\\$<" AND NOT dep IN_LIST modules
         AND NOT "${dep}_archive" IN_LIST modules)
        list(APPEND externals ${dep})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES externals)
  target_link_libraries(${name} PRIVATE ${externals})
  foreach(dep IN LISTS externals)
    set(static FALSE)
    if(TARGET ${dep})
      get_target_property(type ${dep} TYPE)
      get_target_property(links ${dep} INTERFACE_LINK_LIBRARIES)
      if(type STREQUAL "STATIC_LIBRARY" OR links MATCHES "\\.a(;|$)")
        set(static TRUE)
      endif()
    endif()
    if(static)
      target_include_directories(${name} SYSTEM INTERFACE
                                 "$<TARGET_PROPERTY:${dep},INTERFACE_INCLUDE_DIRECTORIES>")
      target_compile_definitions(${name} INTERFACE
                                 "$<TARGET_PROPERTY:${dep},INTERFACE_COMPILE_DEFINITIONS>")
    else()
      target_link_libraries(${name} INTERFACE ${dep})
    endif()
  endforeach()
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

# gc_check_shared_consumers(<shared library>) — fails the configuration when a target links both
# the shared library and a module (directly or through what it links): that program or code module
# would hold a second copy of the module's registries and singletons.
function(gc_collect_targets dir out)
  get_property(here DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    gc_collect_targets("${sub}" more)
    list(APPEND here ${more})
  endforeach()
  set(${out} ${here} PARENT_SCOPE)
endfunction()

function(gc_check_shared_consumers shared)
  get_property(modules GLOBAL PROPERTY GC_MODULES)
  gc_collect_targets("${PROJECT_SOURCE_DIR}" targets)
  set(faults "")
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR t STREQUAL shared OR t IN_LIST modules)
      continue()
    endif()
    get_target_property(pending ${t} LINK_LIBRARIES)
    set(seen "")
    while(pending)
      list(POP_FRONT pending item)
      string(REGEX REPLACE "^\\$<(LINK_ONLY|LINK_LIBRARY:WHOLE_ARCHIVE),(.*)>$" "\\2" item "${item}")
      if(NOT item OR item IN_LIST seen OR NOT TARGET ${item})
        continue()
      endif()
      list(APPEND seen ${item})
      get_target_property(next ${item} INTERFACE_LINK_LIBRARIES)
      if(next)
        list(APPEND pending ${next})
      endif()
    endwhile()
    if(shared IN_LIST seen)
      foreach(m IN LISTS modules)
        if(m IN_LIST seen)
          list(APPEND faults "${t} links ${shared} and ${m}")
        endif()
      endforeach()
    endif()
  endforeach()
  if(faults)
    list(JOIN faults "\n  " listed)
    message(FATAL_ERROR "Targets beside the shared library that carry a module of their own:\n  ${listed}")
  endif()
endfunction()
