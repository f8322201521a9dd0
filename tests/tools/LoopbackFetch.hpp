#pragma once

#include <curl/curl.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// One request through curl to a server on loopback, for the local service's tests.
namespace LoopbackFetch {

struct Request {
    std::string url;
    // The certificate to trust as the CA (https); none for http.
    std::string caPem;
    std::vector<std::string> headers;
    // A POST body; none makes a GET.
    std::optional<std::string> body;
    // A POST body of this many bytes streamed in chunks of unknown length, in place of `body`.
    std::optional<std::size_t> chunkedBytes;
    long timeoutMilliseconds = 0;  // none when 0
};

struct Fetched {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string body;
    // The body as it came, a piece per read.
    std::vector<std::string> pieces;
};

namespace detail {

inline size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* out = static_cast<Fetched*>(user);
    out->body.append(data, size * count);
    out->pieces.emplace_back(data, size * count);
    return size * count;
}

inline size_t produce(char* buffer, size_t size, size_t count, void* user) {
    auto& left = *static_cast<std::size_t*>(user);
    const auto n = std::min(left, size * count);
    std::fill_n(buffer, n, 'x');
    left -= n;
    return n;
}

}  // namespace detail

inline Fetched fetch(const Request& request) {
    Fetched out;
    std::size_t left = request.chunkedBytes.value_or(0);
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, detail::collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &out);
    if (request.timeoutMilliseconds > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.timeoutMilliseconds);
    curl_slist* headers = nullptr;
    for (const auto& header : request.headers) headers = curl_slist_append(headers, header.c_str());
    if (request.chunkedBytes) {
        headers = curl_slist_append(headers, "Transfer-Encoding: chunked");
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, detail::produce);
        curl_easy_setopt(curl, CURLOPT_READDATA, &left);
    } else if (request.body) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body->data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_blob blob{const_cast<char*>(request.caPem.data()), request.caPem.size(), CURL_BLOB_COPY};
    if (!request.caPem.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
    out.code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out.status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return out;
}

}  // namespace LoopbackFetch
