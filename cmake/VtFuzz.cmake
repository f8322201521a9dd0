# Compile and link options for libFuzzer targets. Clang instruments with -fsanitize=fuzzer. GCC,
# which cannot (and the code base needs GCC: clang 14 lacks std::expected with this libstdc++), traces
# program counters into counters that the libFuzzer runtime of clang's package reads.
# Sets VT_FUZZ_COMPILE and VT_FUZZ_LINK in the caller, or VT_FUZZ_AVAILABLE to FALSE.
function(vt_fuzz_options)
  set(VT_FUZZ_AVAILABLE TRUE PARENT_SCOPE)
  # Fuzz targets that do not link vt_build_flags map the checkout's path away too.
  set(prefix_map -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(VT_FUZZ_COMPILE -fsanitize=fuzzer-no-link,address,undefined ${prefix_map} PARENT_SCOPE)
    set(VT_FUZZ_LINK -fsanitize=fuzzer,address,undefined PARENT_SCOPE)
    return()
  endif()
  file(GLOB candidates /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a)
  list(SORT candidates)
  list(POP_BACK candidates runtime)
  if(NOT runtime)
    message(WARNING "No libFuzzer runtime found: the fuzz targets are skipped")
    set(VT_FUZZ_AVAILABLE FALSE PARENT_SCOPE)
    return()
  endif()
  if(NOT TARGET vt_fuzz_coverage)
    # Our trace-pc comes first; the runtime's own one only refuses to run.
    add_library(vt_fuzz_coverage OBJECT ${VT_SOURCE_ROOT}/tests/fuzzing/GccCoverage.cpp)
    target_compile_options(vt_fuzz_coverage PRIVATE ${prefix_map})
  endif()
  set(VT_FUZZ_COMPILE -fsanitize-coverage=trace-pc -fsanitize=address,undefined ${prefix_map} PARENT_SCOPE)
  set(VT_FUZZ_LINK $<TARGET_OBJECTS:vt_fuzz_coverage> ${runtime} -fsanitize=address,undefined
      -Wl,--allow-multiple-definition PARENT_SCOPE)
endfunction()

# vt_fuzzed_decoders(): the instrumented copy of the JSON library, the JSON layer and the models that
# every decoder of JSON stands on (records, chunks, patches, stored rows, messages of pages and
# sockets), made once and shared by the fuzz targets of every folder, so that the fuzzer sees into the
# parse and the records it builds.
function(vt_fuzzed_decoders)
  if(TARGET vt_decoders_fuzzed)
    return()
  endif()
  vt_fuzz_options()
  file(GLOB json_sources CONFIGURE_DEPENDS ${VT_SOURCE_ROOT}/platform/json/*.cpp)
  file(GLOB_RECURSE model_sources CONFIGURE_DEPENDS ${VT_SOURCE_ROOT}/src/models/*.cpp)
  vt_batched_sources(sources vt_decoders_fuzzed ${json_sources} ${model_sources})
  # The JSON library's own sources, in one unit of their own (they define what the shared library does).
  add_library(vt_decoders_fuzzed STATIC ${sources} ${VT_SOURCE_ROOT}/tests/fuzzing/JsonLibraryFuzzed.cpp)
  target_include_directories(vt_decoders_fuzzed PUBLIC ${VT_SOURCE_ROOT})
  target_compile_options(vt_decoders_fuzzed PRIVATE ${VT_FUZZ_COMPILE})
  target_link_libraries(vt_decoders_fuzzed PUBLIC vt_models vt_platform_json vt_build_flags
    PRIVATE Boost::json ICU::uc ICU::i18n)
endfunction()

# vt_fuzzed_cmark(): the instrumented copy of the Markdown parser, made once and shared by the fuzz
# targets of the parser, of streamed answers and of their views.
function(vt_fuzzed_cmark)
  if(TARGET vt_cmark_fuzzed)
    return()
  endif()
  vt_fuzz_options()
  add_library(vt_cmark_fuzzed STATIC ${VT_CMARK_SOURCES})
  target_include_directories(vt_cmark_fuzzed PUBLIC ${VT_SOURCE_ROOT})
  target_compile_options(vt_cmark_fuzzed PRIVATE ${VT_FUZZ_COMPILE} -Wall -Wextra -Werror)
  target_link_libraries(vt_cmark_fuzzed PUBLIC Threads::Threads)
endfunction()

# vt_fuzzed_markdown(): the instrumented copy of the document model and the streaming helpers over
# the instrumented parser, made once and shared by the fuzz targets of streamed answers and their views.
function(vt_fuzzed_markdown)
  if(TARGET vt_streamed_markdown_fuzzed)
    return()
  endif()
  vt_fuzz_options()
  vt_fuzzed_cmark()
  file(GLOB markdown_sources CONFIGURE_DEPENDS ${VT_SOURCE_ROOT}/src/Markdown/*.cpp)
  file(GLOB utils_sources CONFIGURE_DEPENDS ${VT_SOURCE_ROOT}/src/VTMarkdownUtils/*.cpp)
  vt_batched_sources(sources vt_streamed_markdown_fuzzed ${markdown_sources} ${utils_sources})
  add_library(vt_streamed_markdown_fuzzed STATIC ${sources})
  target_include_directories(vt_streamed_markdown_fuzzed PUBLIC ${VT_SOURCE_ROOT})
  target_compile_options(vt_streamed_markdown_fuzzed PRIVATE ${VT_FUZZ_COMPILE})
  target_link_libraries(vt_streamed_markdown_fuzzed PUBLIC vt_cmark_fuzzed vt_platform_foundation Boost::boost
    ICU::uc Boost::url Threads::Threads vt_build_flags)
endfunction()
