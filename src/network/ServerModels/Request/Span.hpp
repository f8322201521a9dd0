#pragma once

#include "platform/foundation/URL.hpp"
#include "platform/json/RawEnum.hpp"

#include <boost/json/fwd.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace ServerModels::Request {

// What the user did with one web-search result of an answer, as reported to the service.
class Span {
  public:
    // Where the link was opened from: a numbered citation in the text, or the results list.
    enum class SearchOrigin { citation, results };

    struct SearchResultClick {
        std::string chat_session_id;
        std::int64_t message_id = 0;
        Foundation::URL url;
        SearchOrigin origin = SearchOrigin::results;

        boost::json::object encode() const;
    };
    struct SearchResultView {
        std::string chat_session_id;
        std::int64_t message_id = 0;
        Foundation::URL url;
        SearchOrigin origin = SearchOrigin::results;
        double duration = 0;  // milliseconds on screen

        boost::json::object encode() const;
    };
    struct SearchResultOpen {
        enum class ErrorType { timeout, sslError, dnsError, unknown, none };

        std::string chat_session_id;
        std::int64_t message_id = 0;
        SearchOrigin origin = SearchOrigin::results;
        std::string surl;               // the page as opened
        std::string durl;               // where the check ended; empty when nowhere
        std::int64_t status_code = -1;  // -1 when no response came
        ErrorType error_type = ErrorType::none;

        boost::json::object encode() const;
    };

    enum class Case { searchClick, searchView, searchOpen };
    using Value = std::variant<SearchResultClick, SearchResultView, SearchResultOpen>;

    static Span searchClick(SearchResultClick click) { return Span(std::move(click)); }
    static Span searchView(SearchResultView view) { return Span(std::move(view)); }
    static Span searchOpen(SearchResultOpen open) { return Span(std::move(open)); }

    Case kind() const { return static_cast<Case>(value_.index()); }
    const Value& value() const { return value_; }
    // "search_result_click", "search_result_view" or "search_result_open".
    std::string_view name() const;
    // The payload's record, every key present.
    boost::json::object attributes() const;

  private:
    explicit Span(Value value) : value_(std::move(value)) {}
    Value value_;
};

}  // namespace ServerModels::Request

template <>
struct Foundation::RawEnum<ServerModels::Request::Span::SearchOrigin> {
    static constexpr std::string_view name = "SearchOrigin";
    static constexpr std::array<std::string_view, 2> values{"citation", "results"};
};
template <>
struct Foundation::RawEnum<ServerModels::Request::Span::SearchResultOpen::ErrorType> {
    static constexpr std::string_view name = "ErrorType";
    static constexpr std::array<std::string_view, 5> values{"FETCH_TIMEOUT", "SSL_ERROR", "DNS_ERROR",
                                                            "UNKNOWN", ""};
};
