/*
 * Checks that SVGImageProcessor turns raster or SVG bytes into images and reports bytes that are
 * neither, first by calling process directly and then through a full load from the local server.
 * Failures are seen in two places, the returned null or error and the recorded analytics events,
 * so tests check both. The event count relies on the base fixture clearing the recorded telemetry
 * before each test.
 */
#include "platform/foundation/Data.hpp"
#include "platform/imageloading/ImageLoadOptions.hpp"
#include "platform/imageloading/ImageViewLoading.hpp"
#include "src/Views/ImageLoading/SVGImageProcessor.hpp"
#include "src/Views/ImageLoading/UIImageSVG.hpp"
#include "tests/foundation/ImageLoading/EtagImageFixture.hpp"

#include <boost/json/parse.hpp>

namespace SVGImageProcessorTests {

namespace {

// The 8 by 6 size differs from the fixture's 4 by 4 PNGs, so a size check tells which image came
// out.
const std::string greenSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="6"><rect width="8" height="6" fill="#00ff00"/></svg>)";

// Adds a processor with the standard identifier to the image loading fixture, whose cache, server
// and colours are used as they are.
class SVGImageProcessorTest : public EtagImageFixture {
  protected:
    UIKit::UIImagePtr process(const ImageLoading::ImageProcessItem& item) const {
        return processor.process(item, {});
    }

    // Keeps only client_monitor events whose event_name is ios_svg_error; other recorded events do
    // not affect the counts. An event without that property is skipped before its value is read.
    static std::vector<RecordedTelemetry::Entry> svgErrors() {
        std::vector<RecordedTelemetry::Entry> found;
        for (auto& entry : RecordedTelemetry::analyticsEvents()) {
            const auto name = entry.properties.find("event_name");
            if (entry.name == "client_monitor" && name != entry.properties.end() &&
                std::get<std::string>(name->second) == "ios_svg_error") {
                found.push_back(std::move(entry));
            }
        }
        return found;
    }

    SVGImageProcessor processor{SVGImageProcessor::standardIdentifier};
};

TEST_F(SVGImageProcessorTest, RasterFirstThenSvgAndImagesPassUnchanged) {
    const auto png = process(redPng);
    EXPECT_EQ(centreOf(png), red);
    EXPECT_EQ(png->pixelWidth(), 4);
    const auto jpeg =
        process(Foundation::Data(UIKit::UIImage::filled({6, 6}, UIKit::UIColor(0, 0, 1))->jpegData(0.9)));
    ASSERT_NE(jpeg, nullptr);
    // Only the size is compared: JPEG is lossy, so an exact blue cannot be expected.
    EXPECT_EQ(jpeg->pixelWidth(), 6);

    const auto svg = process(Foundation::Data::fromString(greenSvg));
    ASSERT_NE(svg, nullptr);
    EXPECT_EQ(svg->size(), (UIKit::CGSize{8, 6}));
    EXPECT_EQ(centreOf(svg), green);
    // An SVG whose element comes after a long preamble is still found by the SVG renderer.
    const auto late =
        process(Foundation::Data::fromString("<!--" + std::string(700, ' ') + "-->" + greenSvg));
    // The comment puts more than 700 bytes before the svg element, so a check of just the first
    // few hundred bytes would miss it.
    EXPECT_EQ(centreOf(late), green);

    const auto image = UIKit::UIImage::filled({2, 2}, UIKit::UIColor(1, 0, 0));
    // An item that is already an image comes back as the same object, without a new decode.
    EXPECT_EQ(process(image), image);
    EXPECT_EQ(processor.identifier(), "com.vantorel.svgprocessor");
    EXPECT_TRUE(svgErrors().empty());
}

TEST_F(SVGImageProcessorTest, BytesThatAreNeitherAreReportedOnceAndGiveNothing) {
    // The explicit length of 20 covers two control bytes, 17 characters and the literal's closing
    // zero. The text includes "<svg", so finding that marker is not enough to make an image.
    const std::string bytes("\x01\x02not an image <svg", 20);
    EXPECT_EQ(process(Foundation::Data::fromString(bytes)), nullptr);
    const auto reports = svgErrors();
    ASSERT_EQ(reports.size(), 1u);
    // The report is parsed before comparing, so spacing in the JSON text does not matter; the
    // rejected bytes travel in it as base64.
    const auto extra = boost::json::parse(std::get<std::string>(reports[0].properties.at("extra_data")));
    EXPECT_EQ(extra,
              (boost::json::object{{"data", Foundation::Data::fromString(bytes).base64EncodedString()}}));

    // The renderer called directly returns the details that process reduces to null: a code of -1
    // and a non-empty exception text.
    const auto failed = UIImageSVG::fromSVG(Foundation::Data::fromString(bytes));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, -1);
    ASSERT_TRUE(failed.error().userInfo.contains("exception"));
    EXPECT_FALSE(failed.error().userInfo.at("exception").empty());
}

TEST_F(SVGImageProcessorTest, LoadedSiteIconsAreCachedUnderTheProcessorsKey) {
    images.serve("/icon.svg", {greenSvg, "image/svg+xml", std::nullopt});
    images.serve("/broken.svg", {"<svg", "image/svg+xml", std::nullopt});
    ImageLoading::ImageLoadOptions options;
    options.processor = std::make_shared<SVGImageProcessor>(SVGImageProcessor::standardIdentifier);

    const auto load = [&](const std::string& path) {
        std::optional<Outcome> outcome;
        ImageLoading::setImage(view, ImageLoading::ImageResource(url(path)), placeholder, options,
                               [&](Outcome result) { outcome = std::move(result); });
        // Runs the main actor until the completion has fired; outcome is captured by reference and
        // must be filled before the lambda returns it.
        EXPECT_TRUE(Concurrency::MainActor::runUntil([&] { return outcome.has_value(); }));
        return outcome;
    };
    ASSERT_TRUE(load("/icon.svg").value());
    EXPECT_EQ(centreOf(view->image()), green);
    const auto key = url("/icon.svg").absoluteString();
    // The cache key is the address, then "@", then the processor's identifier. The bare address
    // stays free, so a load with another processor does not pick up this result.
    EXPECT_TRUE(cache()->diskStorage()->isCached(key + "@com.vantorel.svgprocessor"));
    EXPECT_FALSE(cache()->diskStorage()->isCached(key));

    const auto broken = load("/broken.svg");
    // The outer value says that the load ended, the inner one that it failed; calling value() on a
    // load that never ended would throw.
    ASSERT_FALSE(broken.value());
    EXPECT_EQ(broken->error().kind, ImageLoading::ImageLoadingError::Kind::processingFailed);
    EXPECT_EQ(view->image(), placeholder);
    // One report in all: the good icon added none and the broken one was reported once.
    EXPECT_EQ(svgErrors().size(), 1u);
}

}  // namespace

}  // namespace SVGImageProcessorTests
