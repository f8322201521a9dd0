/*
 * Checks how documents are made from text and from files. The options decide whether directive
 * syntax becomes directive nodes or stays paragraph text, and directives left open at the end must
 * still nest properly. The tests also follow source positions: through a rewrite that replaces
 * soft breaks, and into file parsing, where each range names its file. Reading failures must come
 * back as error codes, not as a document.
 */
#include "TreeFixtures.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace DocumentTests {
using namespace TreeFixtures;

TEST(DocumentParsing, TheDirectiveBitChoosesTheRoute) {
    // 0x24 and 0x25 differ only in the lowest bit, so the two loops show that this bit alone
    // decides and that the others do not disturb it.
    const std::string text = "@Note {\nhello\n}\n";
    // Without the bit the directive is a paragraph of text; with it (alone or among others) a directive.
    for (auto options : {ParseOptions{}, ParseOptions{0x24}})
        EXPECT_EQ(Document::parsing(text, std::nullopt, options).childAt(0)->markupKind(),
                  RawMarkupKind::paragraph);
    for (auto options : {ParseOptions::parseBlockDirectives, ParseOptions{0x25}}) {
        auto first = Document::parsing(text, std::nullopt, options).childAt(0);
        ASSERT_EQ(first->markupKind(), RawMarkupKind::blockDirective);
        auto directive = as<BlockDirective>(first);
        EXPECT_EQ(directive.name(), "Note");
        EXPECT_EQ(as<Text>(directive.childThrough({0, 0})).string(), "hello");
    }

    auto first = Document::parsing("same");
    auto second = Document::parsing("same");
    // Equal text gives equal structure, but each parse makes a tree with an identity of its own.
    EXPECT_TRUE(first.isStructurallyEqual(second));
    EXPECT_FALSE(first.isSameNode(second));
}

TEST(DocumentParsing, DirectivesStillOpenAtTheEndAreClosed) {
    // Neither brace is closed. Inner must still become a child of Outer, and the text a child of
    // Inner.
    auto doc =
        Document::parsing("@Outer {\n@Inner {\ntext", std::nullopt, ParseOptions::parseBlockDirectives);
    ASSERT_EQ(doc.childCount(), 1);
    ASSERT_EQ(doc.childAt(0)->markupKind(), RawMarkupKind::blockDirective);
    auto outer = as<BlockDirective>(doc.childAt(0));
    ASSERT_EQ(outer.childCount(), 1);
    ASSERT_EQ(outer.childAt(0)->markupKind(), RawMarkupKind::blockDirective);
    auto inner = as<BlockDirective>(outer.childAt(0));
    EXPECT_EQ(inner.name(), "Inner");
    auto text = inner.childThrough({0, 0});
    ASSERT_TRUE(text && text->range());
    // Lines are counted from 1: the text stands on the third.
    EXPECT_EQ(text->range()->start(), SourceLocation(3, 1));
    // The name starts after the "@", so its column is 2.
    EXPECT_EQ(outer.nameLocation(), SourceLocation(1, 2));
}

TEST(DocumentParsing, RemovingSoftBreaksLeavesTheSpaceWithoutARange) {
    // The paragraph holds text, a soft break and text. The rewrite keeps three children, with the
    // middle one replaced.
    auto paragraph = Document::parsing("a\nb").childAt(0);
    auto rewritten = paragraph->removingSoftBreaks();
    ASSERT_TRUE(rewritten && rewritten->childCount() == 3);
    EXPECT_EQ(as<Text>(rewritten->childAt(1)).string(), " ");
    // The space does not occur in the source, so it has no position; the text beside it keeps the
    // range it was parsed with.
    EXPECT_FALSE(rewritten->childAt(1)->range());
    EXPECT_EQ(rewritten->childAt(0)->range(), paragraph->childAt(0)->range());
}

TEST(DocumentParsing, FilesParseWithTheirUrlAsSource) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    auto folder = std::filesystem::temp_directory_path() / ("vt_markdown_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto file = folder / "note one.md";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is parsed.
    std::ofstream(file) << "hello";

    auto doc = Document::parsingFile(file);
    ASSERT_TRUE(doc);
    auto textRange = doc->childThrough({0, 0})->range();
    ASSERT_TRUE(textRange);
    // The file name contains a space on purpose: the source is a file URL, while sourcePath must
    // give back the plain path.
    EXPECT_EQ(textRange->start().sourcePath(), std::filesystem::absolute(file).generic_string());
    EXPECT_TRUE(textRange->start().source->starts_with("file://"));
    EXPECT_EQ(as<Text>(doc->childThrough({0, 0})).string(), "hello");

    // A file that cannot be read hands back the reason it cannot.
    struct Case {
        std::filesystem::path path;
        std::errc reason;
    } const failures[] = {
        {folder / "missing.md", std::errc::no_such_file_or_directory},
        {folder, std::errc::is_a_directory},
        {file / "inner.md", std::errc::not_a_directory},
    };
    for (const auto& c : failures) {
        auto failed = Document::parsingFile(c.path);
        ASSERT_FALSE(failed) << c.path;
        // Comparing with make_error_code checks the category as well as the number.
        EXPECT_EQ(failed.error(), std::make_error_code(c.reason))
            << c.path << ": " << failed.error().message();
    }
    std::filesystem::remove_all(folder);
}

}  // namespace DocumentTests
