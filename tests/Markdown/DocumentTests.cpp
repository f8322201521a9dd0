#include "TreeFixtures.hpp"

#include "src/Markdown/DocumentParsers.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace DocumentTests {
using namespace TreeFixtures;

namespace {
// Stands in for the parsing engine: one paragraph holding the text, and a note of the route taken.
Document fakeParse(std::string route, std::string_view text, const std::optional<std::string>& source) {
    auto location = [&](int64_t column) { return SourceLocation(1, column, source); };
    auto end = static_cast<int64_t>(text.size()) + 1;
    auto raws = std::vector<RawMarkupPtr>{
        paragraph({TreeFixtures::text(std::string(text), SourceRange(location(1), location(end)))}),
        raw(RawMarkupData::htmlBlock{std::move(route)})};
    return *Document::fromRaw(raw(RawMarkupData::document{}, std::nullopt, raws));
}

class DocumentParsing : public ::testing::Test {
  protected:
    void SetUp() override {
        DocumentParsers::install(
            DocumentParsers{[](std::string_view text, const std::optional<std::string>& source,
                               ParseOptions) { return fakeParse("commonMark", text, source); },
                            [](std::string_view text, const std::optional<std::string>& source,
                               ParseOptions) { return fakeParse("blockDirectives", text, source); }});
    }
    void TearDown() override { DocumentParsers::install(DocumentParsers::engine()); }

    static std::string route(const Document& doc) { return as<HTMLBlock>(doc.childAt(1)).rawHTML(); }
};
}  // namespace

TEST_F(DocumentParsing, TheDirectiveBitChoosesTheRoute) {
    EXPECT_EQ(route(Document::parsing("x")), "commonMark");
    EXPECT_EQ(route(Document::parsing("x", std::nullopt, ParseOptions{0x24})), "commonMark");
    EXPECT_EQ(route(Document::parsing("x", std::nullopt, ParseOptions::parseBlockDirectives)),
              "blockDirectives");
    EXPECT_EQ(route(Document::parsing("x", std::nullopt, ParseOptions{0x25})), "blockDirectives");

    auto first = Document::parsing("same");
    auto second = Document::parsing("same");
    EXPECT_TRUE(first.isStructurallyEqual(second));
    EXPECT_FALSE(first.isSameNode(second));
}

TEST_F(DocumentParsing, FilesParseWithTheirUrlAsSource) {
    auto folder = std::filesystem::temp_directory_path() / ("vt_markdown_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto file = folder / "note one.md";
    std::ofstream(file) << "hello";

    auto doc = Document::parsingFile(file);
    ASSERT_TRUE(doc);
    auto textRange = doc->childThrough({0, 0})->range();
    ASSERT_TRUE(textRange);
    EXPECT_EQ(textRange->start().sourcePath(), std::filesystem::absolute(file).generic_string());
    EXPECT_TRUE(textRange->start().source->starts_with("file://"));
    EXPECT_EQ(as<Text>(doc->childThrough({0, 0})).string(), "hello");

    EXPECT_FALSE(Document::parsingFile(folder / "missing.md"));
    EXPECT_FALSE(Document::parsingFile(folder));
    std::filesystem::remove_all(folder);
}

TEST(DocumentParsingDeathTest, WithoutAnEngineParsingStops) {
    EXPECT_DEATH(
        {
            DocumentParsers::install({});
            Document::parsing("x");
        },
        "No Markdown parser is installed");
}

}  // namespace DocumentTests
