# Every outside library is found here once; modules link the imported targets.
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
if(VT_BENCH)
  find_package(benchmark REQUIRED)
endif()

find_package(Boost 1.81.0 EXACT CONFIG REQUIRED COMPONENTS json url)
find_package(CURL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LMDB REQUIRED IMPORTED_TARGET lmdb)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(PANGO REQUIRED IMPORTED_TARGET pangocairo pangoft2 fontconfig)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(OPUS REQUIRED IMPORTED_TARGET opus)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
find_package(JPEG REQUIRED)

# Boost.Asio and Beast are header-only; this target carries their flags.
add_library(vt_asio INTERFACE)
target_link_libraries(vt_asio INTERFACE Boost::boost Threads::Threads)
target_compile_definitions(vt_asio INTERFACE BOOST_ASIO_NO_DEPRECATED BOOST_ASIO_HAS_STD_INVOKE_RESULT)

# Syntax highlighting. Only the library itself is linked: it brings its own regex runtime, and a
# second Boost.Regex of another version beside it would be one too many.
find_path(VT_SOURCE_HIGHLIGHT_INCLUDE srchilite/sourcehighlighter.h REQUIRED)
find_library(VT_SOURCE_HIGHLIGHT_LIBRARY source-highlight REQUIRED)
add_library(vt_source_highlight INTERFACE)
target_include_directories(vt_source_highlight SYSTEM INTERFACE ${VT_SOURCE_HIGHLIGHT_INCLUDE})
target_link_libraries(vt_source_highlight INTERFACE ${VT_SOURCE_HIGHLIGHT_LIBRARY} Boost::boost)
