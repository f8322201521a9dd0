# Every outside library is found here once; modules link the imported targets.
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
if(VT_BENCH)
  find_package(benchmark REQUIRED)
endif()

# The release programs, which take our libraries as archives, take these outside libraries' archives
# too (Boost's JSON and URL, SQLite, LMDB, the JPEG decoder, the Unicode library): the loader then
# neither maps nor relocates them at every start, about two milliseconds of a start's CPU for the
# first five and as much again for the Unicode library.
set(VT_STATIC_OUTSIDE_LIBS OFF)
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT VT_SHARED_LIBS AND NOT VT_SANITIZE)
  set(VT_STATIC_OUTSIDE_LIBS ON)
  set(Boost_USE_STATIC_LIBS ON)
endif()
find_package(Boost 1.81.0 EXACT CONFIG REQUIRED COMPONENTS json url)
find_package(CURL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LMDB REQUIRED IMPORTED_TARGET lmdb)
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(PANGO REQUIRED IMPORTED_TARGET pangocairo pangoft2 fontconfig)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(OPUS REQUIRED IMPORTED_TARGET opus)
pkg_check_modules(KISSFFT REQUIRED IMPORTED_TARGET kissfft-float)
pkg_check_modules(POCKETSPHINX REQUIRED pocketsphinx)
# Debian's pkg-config file names an include folder that does not exist; keep the ones that do.
add_library(vt_pocketsphinx INTERFACE)
foreach(dir IN LISTS POCKETSPHINX_INCLUDE_DIRS)
  if(EXISTS ${dir})
    target_include_directories(vt_pocketsphinx SYSTEM INTERFACE ${dir})
  endif()
endforeach()
target_link_libraries(vt_pocketsphinx INTERFACE ${POCKETSPHINX_LINK_LIBRARIES})
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
find_package(JPEG REQUIRED)

# Where the system has no archive of one, its shared library stays.
if(VT_STATIC_OUTSIDE_LIBS)
  find_library(VT_SQLITE_ARCHIVE libsqlite3.a)
  if(VT_SQLITE_ARCHIVE)
    set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION ${VT_SQLITE_ARCHIVE})
    set_property(TARGET SQLite::SQLite3 APPEND PROPERTY
      INTERFACE_LINK_LIBRARIES m ${CMAKE_DL_LIBS} Threads::Threads)
  endif()
  find_library(VT_LMDB_ARCHIVE liblmdb.a)
  if(VT_LMDB_ARCHIVE)
    set_target_properties(PkgConfig::LMDB PROPERTIES
      INTERFACE_LINK_LIBRARIES "${VT_LMDB_ARCHIVE};Threads::Threads")
  endif()
  # The Unicode library is three large shared objects whose thousands of exported names the loader
  # looks up at every start; the code highlighter's module still takes the shared ones when it opens.
  find_library(VT_ICU_UC_ARCHIVE libicuuc.a)
  find_library(VT_ICU_I18N_ARCHIVE libicui18n.a)
  find_library(VT_ICU_DATA_ARCHIVE libicudata.a)
  if(VT_ICU_UC_ARCHIVE AND VT_ICU_I18N_ARCHIVE AND VT_ICU_DATA_ARCHIVE)
    set_target_properties(ICU::uc PROPERTIES IMPORTED_LOCATION ${VT_ICU_UC_ARCHIVE}
      IMPORTED_LOCATION_RELEASE ${VT_ICU_UC_ARCHIVE} IMPORTED_LOCATION_DEBUG ${VT_ICU_UC_ARCHIVE}
      INTERFACE_LINK_LIBRARIES "${VT_ICU_DATA_ARCHIVE};${CMAKE_DL_LIBS};Threads::Threads")
    set_target_properties(ICU::i18n PROPERTIES IMPORTED_LOCATION ${VT_ICU_I18N_ARCHIVE}
      IMPORTED_LOCATION_RELEASE ${VT_ICU_I18N_ARCHIVE} IMPORTED_LOCATION_DEBUG ${VT_ICU_I18N_ARCHIVE}
      INTERFACE_LINK_LIBRARIES ICU::uc)
  endif()
  find_library(VT_JPEG_ARCHIVE libjpeg.a)
  if(VT_JPEG_ARCHIVE)
    set_target_properties(JPEG::JPEG PROPERTIES IMPORTED_LOCATION ${VT_JPEG_ARCHIVE}
      IMPORTED_LOCATION_RELEASE ${VT_JPEG_ARCHIVE} IMPORTED_LOCATION_DEBUG ${VT_JPEG_ARCHIVE})
  endif()
endif()

# Boost.Asio and Beast are header-only. Their configuration macros are set for every unit of ours
# (see vt_build_flags): a unit that included Asio with other settings would lay out its inline
# classes differently, and the linker keeps one copy of each.
add_library(vt_asio INTERFACE)
target_link_libraries(vt_asio INTERFACE Boost::boost Threads::Threads)

# Syntax highlighting. Only the library itself is linked: it brings its own regex runtime, and a
# second Boost.Regex of another version beside it would be one too many.
find_path(VT_SOURCE_HIGHLIGHT_INCLUDE srchilite/sourcehighlighter.h REQUIRED)
find_library(VT_SOURCE_HIGHLIGHT_LIBRARY source-highlight REQUIRED)
add_library(vt_source_highlight INTERFACE)
target_include_directories(vt_source_highlight SYSTEM INTERFACE ${VT_SOURCE_HIGHLIGHT_INCLUDE})
target_link_libraries(vt_source_highlight INTERFACE ${VT_SOURCE_HIGHLIGHT_LIBRARY} Boost::boost)
