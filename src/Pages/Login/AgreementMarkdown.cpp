/*
 * Writes Markdown links from outside text and reads Markdown back into attributed text. link()
 * escapes the name and the address by different rules, since each ends at a different character.
 * attributedString() parses the text and walks the tree with a builder, which adds each piece with
 * the address of the link around it, if there is one.
 */
#include "src/Pages/Login/AgreementMarkdown.hpp"

#include "src/Markdown/Document.hpp"
#include "src/Markdown/InlineCode.hpp"
#include "src/Markdown/LineBreak.hpp"
#include "src/Markdown/Link.hpp"
#include "src/Markdown/MarkupWalker.hpp"
#include "src/Markdown/Paragraph.hpp"
#include "src/Markdown/SoftBreak.hpp"
#include "src/Markdown/Text.hpp"

#include <cstdio>

namespace {

// The four ASCII ranges around the digits and letters; the bytes of multi-byte UTF-8 characters
// lie outside them, so escaping never splits such a character.
bool isAsciiPunctuation(char c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
           (c >= '{' && c <= '~');
}

// Link text: every ASCII punctuation character behind a backslash.
std::string escapedLinkText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\n' || c == '\r') {
            out += ' ';
            continue;
        }
        if (isAsciiPunctuation(c)) out += '\\';
        out += c;
    }
    return out;
}

// A destination between angle brackets: its own brackets and backslashes escaped, control
// characters (a line break would end the link) percent-encoded.
std::string escapedDestination(std::string_view address) {
    std::string out;
    out.reserve(address.size() + 2);
    for (const char c : address) {
        // Unsigned, because a UTF-8 byte above 0x7F may be negative as a plain char and would pass
        // the test for control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            // Room for the percent sign, two hex digits and the closing null: a line feed becomes
            // "%0A".
            char encoded[4];
            std::snprintf(encoded, sizeof encoded, "%%%02X", byte);
            out += encoded;
        } else if (c == '<' || c == '>' || c == '\\') {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

class AgreementTextBuilder final : public MarkupWalker {
  public:
    UIKit::NSAttributedString text;

    void visitParagraph(const Paragraph& node) override {
        // The break goes before each paragraph but the first, so none follows the last.
        if (paragraphs_++ > 0) text.append("\n");
        descendInto(node);
    }
    void visitText(const Text& node) override { append(node.string()); }
    void visitInlineCode(const InlineCode& node) override { append(node.code()); }
    void visitSoftBreak(const SoftBreak&) override { append(" "); }
    void visitLineBreak(const LineBreak&) override { append("\n"); }
    void visitLink(const Link& node) override {
        // Put back after the link's children, so that text behind the link carries no address.
        const auto previous = link_;
        link_ = node.destination();
        descendInto(node);
        link_ = previous;
    }

  private:
    void append(std::string_view piece) {
        UIKit::NSAttributes attributes;
        attributes.link = link_;
        text.append(piece, attributes);
    }

    std::optional<std::string> link_;
    int paragraphs_ = 0;
};

}  // namespace

namespace AgreementMarkdown {

std::string link(std::string_view name, std::string_view address) {
    return "[" + escapedLinkText(name) + "](<" + escapedDestination(address) + ">)";
}

UIKit::NSAttributedString attributedString(std::string_view markdown) {
    const Document document = Document::parsing(markdown);
    AgreementTextBuilder builder;
    builder.visit(document);
    return std::move(builder.text);
}

}  // namespace AgreementMarkdown
