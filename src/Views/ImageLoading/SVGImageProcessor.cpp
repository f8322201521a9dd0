/*
 * Tries the decoders in order and passes an already decoded image straight through.
 */
#include "src/Views/ImageLoading/SVGImageProcessor.hpp"

#include "src/Views/ImageLoading/UIImageSVG.hpp"
#include "src/network/ClientMonitorEvent.hpp"

#include <boost/json/object.hpp>

UIKit::UIImagePtr SVGImageProcessor::process(const ImageLoading::ImageProcessItem& item,
                                             const ImageLoading::ImageLoadOptions&) const {
    if (const auto* image = std::get_if<UIKit::UIImagePtr>(&item)) return *image;
    const auto& data = std::get<Foundation::Data>(item);
    if (auto raster = UIKit::UIImage::fromRasterData(data.vector())) return raster;
    // A success from fromSVG never holds a null image, so it can be returned without another
    // check.
    if (auto svg = UIImageSVG::fromSVG(data)) return *svg;
    sendClientMonitorEvent("ios_svg_error", boost::json::object{{"data", data.base64EncodedString()}});
    return nullptr;
}
