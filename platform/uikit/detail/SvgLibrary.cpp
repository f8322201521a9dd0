/*
 * Resolves the librsvg entry points by name into one table on first use and keeps the outcome,
 * table or error text, until the process ends.
 */
#include "platform/uikit/detail/SvgLibrary.hpp"

#include "platform/foundation/RuntimeLibrary.hpp"
#include "platform/foundation/Try.hpp"

#include <utility>

namespace UIKit::detail::Svg {

namespace {

std::expected<Functions, std::string> load() {
    auto library = VT_TRY(Foundation::RuntimeLibrary::open(libraryName, "the SVG renderer"));
    Functions f{};
    library.find(f.handle_new_from_data, "rsvg_handle_new_from_data");
    library.find(f.handle_get_intrinsic_size_in_pixels, "rsvg_handle_get_intrinsic_size_in_pixels");
    library.find(f.handle_get_geometry_for_layer, "rsvg_handle_get_geometry_for_layer");
    library.find(f.handle_render_document, "rsvg_handle_render_document");
    // Checked once after all four lookups, so a partly filled table is never returned.
    if (auto missing = library.missingError(); !missing.empty()) return std::unexpected(std::move(missing));
    return f;
}

}  // namespace

// A failed load is kept like a good one: later calls get the same error text and the library is
// not tried again.
const std::expected<Functions, std::string>& library() {
    // Never freed: a drawing on another thread may still call into the library while the process exits.
    static const auto& loaded = *new std::expected<Functions, std::string>(load());
    return loaded;
}

}  // namespace UIKit::detail::Svg
