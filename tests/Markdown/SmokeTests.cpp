/*
 * Builds two one-text paragraphs in a document and counts five nodes.
 */
#include "src/Markdown/MarkupVisitor.hpp"
#include "src/Markdown/Aside.hpp"

#include <gtest/gtest.h>

TEST(Smoke, Builds) {
    Document doc(Paragraph(Text("a")), Paragraph(Text("b")));
    EXPECT_EQ(doc.subtreeCount(), 5);
}
