# Helpers shared by every module's CMakeLists.txt.

# Our own warnings and sanitizers, applied per target so that third-party code keeps its own flags.
add_library(vt_build_flags INTERFACE)
target_compile_options(vt_build_flags INTERFACE
  -Wall -Wextra -Wno-missing-field-initializers
  # GCC 12 only: a note about a standard constant, and a false -Wrestrict inside libstdc++ at -O2 and above.
  $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-Wno-interference-size -Wno-restrict>
  $<$<BOOL:${VT_WERROR}>:-Werror>)
if(VT_SANITIZE)
  target_compile_options(vt_build_flags INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(vt_build_flags INTERFACE -fsanitize=address,undefined)
endif()

set(VT_SOURCE_ROOT ${PROJECT_SOURCE_DIR})
set(VT_RESOURCES_DIR ${PROJECT_SOURCE_DIR}/resources)
# Public conformance data lives beside the checkout, not in it.
get_filename_component(vt_default_conformance ${PROJECT_SOURCE_DIR}/../shared/conformance ABSOLUTE)
set(VT_CONFORMANCE_DIR ${vt_default_conformance} CACHE PATH "Folder holding commonmark-0.30.txt")

# vt_add_subdirectories(<dir>): add every immediate subfolder of <dir> holding a CMakeLists.txt.
function(vt_add_subdirectories dir)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir} ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

# vt_library(<name> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A static library whose public include root is the repository root, so that
# headers are included as "platform/concurrency/MainActor.hpp" or "src/models/...".
function(vt_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${VT_SOURCE_ROOT})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} vt_build_flags PRIVATE ${ARG_PRIVATE_LIBS})
  target_compile_definitions(${name} PUBLIC VT_RESOURCES_DIR="${VT_RESOURCES_DIR}")
endfunction()

# vt_test(<name> SOURCES ... LIBS ... [LABELS ...])
# A GoogleTest program; each test case becomes one CTest test, discovered when CTest runs.
function(vt_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${VT_SOURCE_ROOT})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vt_build_flags GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    VT_RESOURCES_DIR="${VT_RESOURCES_DIR}"
    VT_SOURCE_ROOT="${VT_SOURCE_ROOT}"
    VT_CONFORMANCE_DIR="${VT_CONFORMANCE_DIR}"
    VT_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(labels unit)
  if(ARG_LABELS)
    set(labels ${ARG_LABELS})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${labels}" TIMEOUT 300)
endfunction()

# vt_bench(<name> SOURCES ... LIBS ...): a Google Benchmark program (not run by the tests).
function(vt_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${VT_SOURCE_ROOT})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vt_build_flags benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE
    VT_RESOURCES_DIR="${VT_RESOURCES_DIR}" VT_SOURCE_ROOT="${VT_SOURCE_ROOT}"
    VT_CONFORMANCE_DIR="${VT_CONFORMANCE_DIR}")
endfunction()
