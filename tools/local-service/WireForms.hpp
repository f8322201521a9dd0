#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The two request forms besides JSON that the service reads: query strings and multipart bodies.
namespace LocalService {

// "a=1&b=x%20y" as its items in order, names and values percent-decoded; an item without "=" has an
// empty value. A bad escape keeps its text as it is.
std::vector<std::pair<std::string, std::string>> parseQuery(std::string_view query);
// The value of the first item named `name`.
std::optional<std::string> queryValue(std::string_view query, std::string_view name);
// Every value of the items named `name`, in order.
std::vector<std::string> queryValues(std::string_view query, std::string_view name);

struct MultipartPart {
    std::string name;
    std::optional<std::string> fileName;
    std::optional<std::string> contentType;
    std::string data;
};

// The parts of a multipart/form-data body; none when the content type has no boundary or the body
// does not follow it.
std::optional<std::vector<MultipartPart>> parseMultipart(std::string_view body, std::string_view contentType);

}  // namespace LocalService
