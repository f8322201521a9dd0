# Helpers shared by every module's CMakeLists.txt.

# Our own warnings and sanitizers, applied per target so that third-party code keeps its own flags.
add_library(vt_build_flags INTERFACE)
target_compile_options(vt_build_flags INTERFACE
  -Wall -Wextra -Wno-missing-field-initializers
  # Batched units include sources as headers, and types of the anonymous namespace are then "from a header".
  $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>
  # GCC 12 only: a note about a standard constant, and a false -Wrestrict inside libstdc++ at -O2 and above.
  $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-Wno-interference-size -Wno-restrict>
  # GCC 12 reports std::optional payloads as maybe uninitialised once several files are inlined into
  # one unit; -Wuninitialized still catches the certain cases.
  $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-Wno-maybe-uninitialized>
  $<$<BOOL:${VT_WERROR}>:-Werror>
  # Objects do not depend on where the checkout is, so a compiler cache serves every checkout.
  -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
  # GCC collects its garbage from 1 GB of heap on rather than from a few hundred MB: a tenth less
  # compile time for most units, a few hundred MB more memory each. The objects are the same.
  $<$<CXX_COMPILER_ID:GNU>:--param=ggc-min-expand=100>
  $<$<CXX_COMPILER_ID:GNU>:--param=ggc-min-heapsize=1048576>)
target_compile_definitions(vt_build_flags INTERFACE BOOST_ASIO_NO_DEPRECATED BOOST_ASIO_HAS_STD_INVOKE_RESULT)
# The dev build links our libraries as shared objects: with static ones every test program carried
# its own copy of each library it uses, sanitizer data and line tables included, and linked it anew.
option(VT_SHARED_LIBS "Build our libraries as shared libraries" OFF)
# lld links the large sanitized programs several times faster than the default linker.
option(VT_LLD "Link with lld where it is installed" OFF)
if(VT_LLD)
  find_program(VT_LLD_LINKER ld.lld)
  if(VT_LLD_LINKER)
    target_link_options(vt_build_flags INTERFACE -fuse-ld=lld)
  else()
    message(STATUS "ld.lld not found: linking with the default linker")
  endif()
endif()
if(VT_SANITIZE)
  # Units of a target with VT_UNINSTRUMENTED set (the test programs, the local service) compile
  # without the sanitizers: they were a third of the build, and the instrumentation doubled their code
  # generation. They still link the sanitizer runtimes, so the libraries under test keep every check.
  set(vt_instrumented "$<NOT:$<BOOL:$<TARGET_PROPERTY:VT_UNINSTRUMENTED>>>")
  target_compile_options(vt_build_flags INTERFACE -fno-omit-frame-pointer
    "$<${vt_instrumented}:-fsanitize=address,undefined>"
    "$<${vt_instrumented}:-fno-sanitize-recover=undefined>")
  target_link_options(vt_build_flags INTERFACE -fsanitize=address,undefined)
endif()

set(VT_SOURCE_ROOT ${PROJECT_SOURCE_DIR})
set(VT_RESOURCES_DIR ${PROJECT_SOURCE_DIR}/resources)
# Modules of ours that programs open at their first use (see vt_module).
set(VT_MODULES_DIR ${PROJECT_BINARY_DIR}/modules)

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
# A library (static, or shared with VT_SHARED_LIBS) whose public include root is the repository root,
# so that headers are included as "platform/concurrency/MainActor.hpp" or "src/models/...".
function(vt_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  vt_batched_sources(sources ${name} ${ARG_SOURCES})
  if(VT_SHARED_LIBS)
    add_library(${name} SHARED ${sources})
  else()
    add_library(${name} STATIC ${sources})
  endif()
  target_include_directories(${name} PUBLIC ${VT_SOURCE_ROOT})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} vt_build_flags PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

# vt_module(<name> SOURCES ... [LIBS ...])
# A shared object of ours that a library opens when it is first needed (RuntimeLibrary), built into
# VT_MODULES_DIR as lib<name>.so. It links nothing of ours, and shows only the symbols it marks.
function(vt_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${VT_MODULES_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${name} PRIVATE ${VT_SOURCE_ROOT})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vt_build_flags)
  target_link_options(${name} PRIVATE LINKER:--no-undefined LINKER:-soname,lib${name}.so)
endfunction()

# vt_test(<name> SOURCES ... LIBS ... [LABELS ...])
# A GoogleTest program; each test case becomes one CTest test, discovered when CTest runs.
# The fuzz configuration builds the libraries and the fuzz targets only: the unit tests are the dev
# preset's, and their instrumentation there is the sanitizers', not the fuzzer's.
function(vt_test name)
  if(VT_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "LAUNCHER" "SOURCES;LIBS;LABELS" ${ARGN})
  vt_batched_sources(sources ${name} ${ARG_SOURCES})
  add_executable(${name} ${sources})
  # A program that runs the tests (and their listing) beside something they need, such as a service.
  if(ARG_LAUNCHER)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR ${ARG_LAUNCHER})
  endif()
  target_include_directories(${name} PRIVATE ${VT_SOURCE_ROOT})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vt_test_paths vt_test_main vt_build_flags GTest::gmock)
  # Test bodies are mostly assertion macros whose optimisation costs more to compile than it saves
  # when they run; the code under test keeps the libraries' level.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Debug>:-O0>)
  set_target_properties(${name} PROPERTIES VT_UNINSTRUMENTED ON)
  set(labels unit)
  if(ARG_LABELS)
    set(labels ${ARG_LABELS})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${labels}" TIMEOUT 300
    # The leak checker follows the thread-local blocks of libraries loaded at run time; the sound
    # server's client that the media library loads and unloads leaves it a stale one, which crashes
    # the checker at exit. Our own thread-local storage is all set up at start.
    ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::intercept_tls_get_addr=0")
endfunction()

# vt_bench(<name> SOURCES ... LIBS ...): a Google Benchmark program (not run by the tests).
function(vt_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${VT_SOURCE_ROOT})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vt_test_paths vt_build_flags benchmark::benchmark)
  # scripts/bench builds them all through one target (see the top-level CMakeLists.txt).
  set_property(GLOBAL APPEND PROPERTY VT_BENCH_TARGETS ${name})
endfunction()

# C++ files of one target are compiled in batches of VT_UNITY_BATCH (headers are parsed and their
# templates instantiated once per batch, not once per file). The batch files include the sources by
# their path from the repository root, so that a batch is the same text in every checkout.
# The inline functions and template instances the files of a library share (shared pointers,
# functions, publishers) are generated once per batch: batches of 32 rather than 8 cost a third less.
set(VT_UNITY_BATCH 32 CACHE STRING "C++ files compiled together as one unit (1: every file alone)")
# A batch of the screens' library takes up to 3 GB to compile: no more of them at once than memory holds.
cmake_host_system_information(RESULT vt_memory_mb QUERY TOTAL_PHYSICAL_MEMORY)
math(EXPR vt_compile_slots "${vt_memory_mb} / 3584")
if(vt_compile_slots LESS 1)
  set(vt_compile_slots 1)
endif()
set_property(GLOBAL APPEND PROPERTY JOB_POOLS vt_compile=${vt_compile_slots})
set(CMAKE_JOB_POOL_COMPILE vt_compile)

# vt_batched_sources(<out-var> <target> <sources...>): the sources to give add_library or add_executable.
# A source with the property VT_ALONE compiles by itself (set it before calling).
function(vt_batched_sources out target)
  set(result)
  set(batchable)
  foreach(src IN LISTS ARGN)
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_source_file_property(alone ${abs} VT_ALONE)
    if(abs MATCHES "\\.cpp$" AND NOT alone AND VT_UNITY_BATCH GREATER 1)
      list(APPEND batchable ${abs})
    else()
      list(APPEND result ${abs})
    endif()
  endforeach()
  list(SORT batchable)
  list(LENGTH batchable count)
  set(index 0)
  set(batch 0)
  set(content "")
  foreach(abs IN LISTS batchable)
    file(RELATIVE_PATH rel ${VT_SOURCE_ROOT} ${abs})
    string(APPEND content "#include \"${rel}\"\n")
    # The original stays in the target (for editors and for CONFIGURE_DEPENDS) but is not compiled.
    set_source_files_properties(${abs} PROPERTIES HEADER_FILE_ONLY ON)
    math(EXPR index "${index} + 1")
    math(EXPR rest "${index} % ${VT_UNITY_BATCH}")
    if(rest EQUAL 0 OR index EQUAL count)
      set(file ${CMAKE_CURRENT_BINARY_DIR}/vt_batches/${target}_${batch}.cpp)
      file(CONFIGURE OUTPUT ${file} CONTENT "${content}")
      list(APPEND result ${file} ${abs})
      set(content "")
      math(EXPR batch "${batch} + 1")
    else()
      list(APPEND result ${abs})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
