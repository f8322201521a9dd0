#pragma once

// Private to platform/uikit: the SVG library's functions that UIImage calls, found in the library
// loaded at run time (dlopen).

#include "platform/uikit/VectorImageLibrary.hpp"

#include <librsvg/rsvg.h>

#include <expected>
#include <string>

namespace UIKit::VectorImageLibrary {

struct Functions {
    decltype(&::rsvg_handle_new_from_data) handle_new_from_data;
    decltype(&::rsvg_handle_get_intrinsic_size_in_pixels) handle_get_intrinsic_size_in_pixels;
    decltype(&::rsvg_handle_get_geometry_for_layer) handle_get_geometry_for_layer;
    decltype(&::rsvg_handle_render_document) handle_render_document;
};

inline constexpr const char* libraryName = "librsvg-2.so.2";

// The functions, loaded by the first call (a call on another thread meanwhile waits for it); or why
// the library or one of its functions cannot be found.
const std::expected<Functions, std::string>& library();

}  // namespace UIKit::VectorImageLibrary
