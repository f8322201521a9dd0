#pragma once

#include "src/Markdown/BasicBlockContainer.hpp"
#include "src/Markdown/ParseOptions.hpp"
#include "src/Markdown/TypedMarkup.hpp"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// The root of every parsed Markdown text.
class Document final : public TypedMarkup<Document, RawMarkupKind::document>,
                       public virtual BasicBlockContainer {
  public:
    explicit Document(MarkupData data) : TypedMarkup(std::move(data)) {}
    template <MarkupChildRange<BlockMarkup> Children>
    explicit Document(const Children& children, bool rangeFromChildren = false)
        : Document(MarkupChildSupport::rawNodes(children), rangeFromChildren, RawChildren{}) {}
    template <MarkupChildOf<BlockMarkup>... Children>
    explicit Document(const Children&... children)
        : Document(MarkupChildSupport::rawNodesOf(children...), false, RawChildren{}) {}

    // Parses Markdown text into a new tree: through the block-directive pre-parser when the options ask for
    // block directives, otherwise through the CommonMark converter. Every text gives a document.
    // `source` (a URL) is written into every location of the tree.
    static Document parsing(std::string_view text, const std::optional<std::string>& source = std::nullopt,
                            ParseOptions options = {});
    // Reads the file and parses its text with the file's URL as source; a read failure is handed back.
    static std::expected<Document, std::error_code> parsingFile(const std::filesystem::path& file,
                                                                ParseOptions options = {});

  private:
    struct RawChildren {};
    Document(std::vector<RawMarkupPtr> children, bool rangeFromChildren, RawChildren);
};
