/*
 * Creates documents from children, text or files. Files are read whole, then handed to the text
 * route with a file URL as their source.
 */
#include "src/Markdown/Document.hpp"

#include "src/Markdown/BlockDirectiveParser.hpp"
#include "src/Markdown/CommonMarkConverter.hpp"

#include <boost/url/url.hpp>

#include <cerrno>
#include <fstream>
#include <sstream>

Document::Document(std::vector<RawMarkupPtr> children, bool rangeFromChildren, RawChildren)
    : TypedMarkup(rootData(RawMarkupData::document{},
                           rangeFromChildren ? RawMarkup::spanningRange(children) : std::nullopt, children)) {
}

Document Document::parsing(std::string_view text, const std::optional<std::string>& source,
                           ParseOptions options) {
    if (options.contains(ParseOptions::parseBlockDirectives))
        return BlockDirectiveParser::parseDocument(text, source, options);
    return CommonMarkConverter::parse(text, source, options);
}

std::expected<Document, std::error_code> Document::parsingFile(const std::filesystem::path& file,
                                                               ParseOptions options) {
    std::error_code error;
    auto absolute = std::filesystem::absolute(file, error);
    if (error) return std::unexpected(error);
    // Checked before opening, since some platforms open a directory as a stream and fail only on
    // reading.
    if (std::filesystem::is_directory(absolute, error))
        return std::unexpected(std::make_error_code(std::errc::is_a_directory));
    // The reason the file cannot be opened (missing, not readable, a path through a file) goes back as is.
    errno = 0;
    std::ifstream stream(absolute, std::ios::binary);
    if (!stream) {
        // The stream does not promise to set errno, so a failed open without a reason counts as a
        // missing file.
        const int reason = errno != 0 ? errno : ENOENT;
        return std::unexpected(std::error_code(reason, std::generic_category()));
    }
    std::ostringstream contents;
    contents << stream.rdbuf();
    // Only a bad stream is an error; an empty file passes and is parsed as empty text.
    if (stream.bad()) return std::unexpected(std::make_error_code(std::errc::io_error));

    boost::urls::url url;
    url.set_scheme("file");
    url.set_encoded_host("");
    url.set_path(absolute.generic_string());
    return parsing(contents.str(), std::string(url.buffer()), options);
}
