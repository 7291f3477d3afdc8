# zel_library(NAME <target> [SOURCES ...] [DEPS ...])
# One library per folder. Sources default to every .cpp of the folder (not its
# subfolders, which are libraries of their own). Includes are written from the
# repository root: #include "platform/core/SceneObject.h".
function(zel_library)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(${ARG_NAME} STATIC ${ARG_SOURCES})
  target_include_directories(${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS})
endfunction()

# zel_test(NAME <executable> [SOURCES ...] DEPS ...)
# One GoogleTest executable per tested folder, registered with ctest.
function(zel_test)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} test_support GTest::gtest GTest::gtest_main)
  add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  # What the build makes (the configuration pack, the placeholder sounds) is
  # read from this build's own folder: by default the programs look in
  # build/content, which a second build folder (the sanitizers') would share
  # with the normal build while that one is rebuilt.
  set_tests_properties(${ARG_NAME} PROPERTIES ENVIRONMENT "QX_GENERATED_DIR=${PROJECT_BINARY_DIR}/content")
endfunction()

# zel_benchmark(NAME <executable> SOURCES ... DEPS ...)
function(zel_benchmark)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()

# Applied once the whole tree is declared:
# - precompiled headers: every library and test program of at least six
#   sources gets the headers of its layer (cmake/pch/); smaller targets would
#   spend more on the header than it saves;
# - the tests' own code is optimised less (-O1): it compiles a fifth faster,
#   and what is timed runs in the benchmarks, built as the game is.
function(zel_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    zel_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(zel_finish_targets)
  zel_collect_targets(${PROJECT_SOURCE_DIR} targets)
  set(pch ${PROJECT_SOURCE_DIR}/cmake/pch)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type STREQUAL "STATIC_LIBRARY" AND NOT type STREQUAL "EXECUTABLE")
      continue()
    endif()
    get_target_property(dir ${t} SOURCE_DIR)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
    if(rel MATCHES "^tests" AND NOT ZEL_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
      target_compile_options(${t} PRIVATE -O1)
    endif()
    get_target_property(sources ${t} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources count)
    if(NOT ZEL_PRECOMPILED_HEADERS OR count LESS 6)
      continue()
    endif()
    if(rel MATCHES "^benchmarks")
      continue()
    elseif(rel MATCHES "^tests/game")
      set(header ${pch}/game_test.h)
    elseif(rel MATCHES "^tests")
      set(header ${pch}/test.h)
    elseif(rel MATCHES "^game/")
      set(header ${pch}/game.h)
    else()
      set(header ${pch}/base.h)
    endif()
    target_precompile_headers(${t} PRIVATE ${header})
  endforeach()
endfunction()
