#pragma once

// Private to platform/uikit: the SVG renderer's functions, found in the library loaded at run time
// (dlopen) by the first drawing. The library and the dozen it brings are mapped by no start that
// draws none; the app's own icons come drawn ahead (see PrerenderedImage).

#include <librsvg/rsvg.h>

#include <expected>
#include <string>

namespace UIKit::detail::Svg {

struct Functions {
    decltype(&::rsvg_handle_new_from_data) handle_new_from_data;
    decltype(&::rsvg_handle_get_intrinsic_size_in_pixels) handle_get_intrinsic_size_in_pixels;
    decltype(&::rsvg_handle_get_geometry_for_layer) handle_get_geometry_for_layer;
    decltype(&::rsvg_handle_render_document) handle_render_document;
};

// The library's soname: the runtime package's file, not the development link.
inline constexpr const char* libraryName = "librsvg-2.so.2";

// The functions, loaded by the first call (later calls on other threads wait for it); or why the
// library or one of its functions cannot be found.
const std::expected<Functions, std::string>& library();

}  // namespace UIKit::detail::Svg
