#include <gtest/gtest.h>

#include "src/foundation/AttributedStringExtensions.hpp"
#include "src/foundation/UILabelExtensions.hpp"

using namespace UIKit;

TEST(TextHelpers, FixedLineHeightCentresTheGlyphs) {
    auto label = UILabel::make();
    const auto font = UIFont::systemFont(14);
    setText(*label, "Hello", UIColor::red(), font, 24, NSTextAlignment::center);
    const auto a = label->attributedText().attributesAt(0);
    ASSERT_TRUE(a.paragraphStyle);
    EXPECT_EQ(a.paragraphStyle->minimumLineHeight, 24);
    EXPECT_EQ(a.paragraphStyle->maximumLineHeight, 24);
    EXPECT_DOUBLE_EQ(a.paragraphStyle->lineHeightMultiple, 24 / font->lineHeight());
    EXPECT_EQ(a.paragraphStyle->alignment, NSTextAlignment::center);
    EXPECT_DOUBLE_EQ(*a.baselineOffset, (24 - font->lineHeight()) / 2);
    EXPECT_EQ(label->font(), font);
    EXPECT_EQ(multiline<>()->numberOfLines(), 0);
}

TEST(TextHelpers, ItalicCoversEveryRunWithAFontAndOnlyThose) {
    NSAttributes withFont;
    withFont.font = UIFont::systemFont(17);
    NSMutableAttributedString text("plain ");
    text.append("Latin and emoji \xF0\x9F\x98\x80", withFont);
    applyItalic(text);
    EXPECT_FALSE(text.attributesAt(0).font);
    EXPECT_TRUE(text.attributesAt(6).font->isItalic());
    EXPECT_TRUE(text.attributesAt(text.length() - 1).font->isItalic());
}

TEST(TextHelpers, FontWeightKeepsTheSizeAndOnlyTheWeight) {
    NSAttributes italic;
    italic.font = UIFont::italicSystemFont(15);
    NSMutableAttributedString text("abc", italic);
    applyFontWeight(text, UIFontWeightMedium, text.fullRange(), text.attributesAt(0));
    const auto font = text.attributesAt(0).font;
    EXPECT_EQ(font->pointSize(), 15);
    EXPECT_EQ(fontTraits(*font).weight, UIFontWeightMedium);
    EXPECT_FALSE(fontTraits(*font).italic);

    NSMutableAttributedString bare("abc");
    applyFontWeight(bare, UIFontWeightBold, bare.fullRange(), bare.attributesAt(0));
    EXPECT_FALSE(bare.attributesAt(0).font);
}
