#include "platform/net/Engine.hpp"

#include <pthread.h>

#include "platform/foundation/Log.hpp"
#include "platform/net/CurlLibrary.hpp"
#include "platform/net/RequestState.hpp"
#include "platform/net/Session.hpp"
#include "platform/net/TrustedCertificates.hpp"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <openssl/crypto.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>
#include <sys/socket.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <list>
#include <map>
#include <mutex>
#include <thread>

namespace Net {

namespace {

using Clock = Request::State::Clock;

// Only called on the network thread once it has loaded the library, or where `multi` is set.
const Curl::Functions& curl() { return *Curl::library(); }

// What every request gets when the network library is missing: nothing can be sent, so retrying is
// pointless.
RequestError libraryMissing(const std::string& why) {
    URLError e;
    e.code = URLError::cannotLoadFromNetwork;
    e.description = why;
    return RequestError::sessionTaskFailed(std::move(e));
}

URLError mapCurlError(CURLcode code, long osErrno, const char* detail) {
    URLError e;
    e.description = detail && *detail ? detail : curl().easy_strerror(code);
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT: e.code = URLError::timedOut; break;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: e.code = URLError::cannotFindHost; break;
        case CURLE_COULDNT_CONNECT:
            e.code = (osErrno == ENETUNREACH || osErrno == EHOSTUNREACH) ? URLError::notConnectedToInternet
                                                                          : URLError::cannotConnectToHost;
            break;
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_PARTIAL_FILE:
        case CURLE_GOT_NOTHING:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM: e.code = URLError::networkConnectionLost; break;
        case CURLE_SSL_CONNECT_ERROR: e.code = URLError::secureConnectionFailed; break;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE: e.code = URLError::serverCertificateUntrusted; break;
        case CURLE_URL_MALFORMAT: e.code = URLError::badURL; break;
        case CURLE_UNSUPPORTED_PROTOCOL: e.code = URLError::unsupportedURL; break;
        case CURLE_BAD_CONTENT_ENCODING: e.code = URLError::cannotDecodeRawData; break;
        case CURLE_WEIRD_SERVER_REPLY: e.code = URLError::badServerResponse; break;
        default: e.code = URLError::unknown; break;
    }
    return e;
}

// The CA bundle libcurl reads when nothing else is named (the system's), read once. Certificates
// given in memory take that file's place, so a request that trusts more certificates verifies with
// a store of this bundle and them (SharedTrust).
const std::string& systemCaBundle() {
    // Never freed: the network thread may still parse it while the process exits.
    static const std::string& bundle = *new std::string([] {
        std::string bytes;
        CURL* probe = curl().easy_init();
        char* path = nullptr;
        if (probe && curl().easy_getinfo(probe, CURLINFO_CAINFO, &path) == CURLE_OK && path) {
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (!bytes.empty() && bytes.back() != '\n') bytes += '\n';
        }
        if (probe) curl().easy_cleanup(probe);
        return bytes;
    }());
    return bundle;
}

// The trust of requests that name certificates besides the system's: the system's bundle and those
// certificates, parsed once per set at its first TLS connection and shared by every connection that
// trusts the same. libcurl would parse the whole bundle again for each connection, milliseconds each.
class SharedTrust {
  public:
    // None when the PEM holds no certificate: such a request trusts what the system does.
    static SharedTrust* of(const std::string& pem) {
        auto& all = registry();
        std::lock_guard lock(all.mutex);
        auto found = all.byPem.find(pem);
        if (found == all.byPem.end()) {
            X509_STORE* own = X509_STORE_new();
            const bool namesCertificates = own && TrustedCertificates::addToStore(own, pem) > 0;
            X509_STORE_free(own);
            found = all.byPem.emplace(pem, SharedTrust(pem, namesCertificates)).first;
        }
        return found->second.namesCertificates_ ? &found->second : nullptr;
    }

    X509_STORE* store() {
        std::lock_guard lock(registry().mutex);
        if (!store_) {
            store_ = X509_STORE_new();
            if (store_) {
                TrustedCertificates::addToStore(store_, systemCaBundle());
                TrustedCertificates::addToStore(store_, pem_);
            }
        }
        return store_;
    }

  private:
    SharedTrust(std::string pem, bool namesCertificates)
        : pem_(std::move(pem)), namesCertificates_(namesCertificates) {}

    struct Registry {
        std::mutex mutex;
        std::map<std::string, SharedTrust, std::less<>> byPem;
    };
    // Never freed: the network thread may verify a peer while the process exits.
    static Registry& registry() {
        static auto& all = *new Registry();
        return all;
    }

    std::string pem_;
    bool namesCertificates_;
    X509_STORE* store_ = nullptr;
};

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
    return s;
}

struct Active {
    std::shared_ptr<Request> request;
    URLRequest sent;    // what this transfer sends (a redirect's target after a redirect)
    int redirects = 0;  // redirects followed to get here
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    double timeout = 60;
    // A streamed body: its source, the reader of this attempt, and why reading stopped.
    std::shared_ptr<const UploadBody> uploadBody;
    std::unique_ptr<UploadBodyReader> reader;
    std::optional<std::string> readError;
    // The connection check of the request, and whether it refused a connection.
    std::function<bool(std::string_view)> allowsConnectionTo;
    bool connectionRefused = false;
    // The shared trust a new connection of this transfer verifies its peer with, if not the system's.
    SharedTrust* trust = nullptr;

    ~Active() {
        if (headers) curl().slist_free_all(headers);
        if (easy) curl().easy_cleanup(easy);
    }
};

struct Waiting {
    std::shared_ptr<Request> request;
    Clock::time_point startAt;
};

bool isFollowedRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The scheme (lower case), host (lower case) and port of a URL; none when curl cannot read it.
struct Origin {
    std::string scheme, host, port;
    friend bool operator==(const Origin&, const Origin&) = default;
};

std::optional<Origin> originOf(const std::string& url) {
    struct UrlCloser {
        void operator()(CURLU* u) const { curl().url_cleanup(u); }
    };
    const std::unique_ptr<CURLU, UrlCloser> handle(curl().url());
    if (!handle || curl().url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    const auto part = [&](CURLUPart which, unsigned flags) -> std::optional<std::string> {
        char* text = nullptr;
        if (curl().url_get(handle.get(), which, &text, flags) != CURLUE_OK || !text) return std::nullopt;
        std::string value(text);
        curl().free(text);
        for (auto& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return value;
    };
    auto scheme = part(CURLUPART_SCHEME, 0);
    auto host = part(CURLUPART_HOST, 0);
    auto port = part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host) return std::nullopt;
    return Origin{std::move(*scheme), std::move(*host), port.value_or("")};
}

RequestError redirectError(int code, std::string description) {
    URLError e;
    e.code = code;
    e.description = std::move(description);
    return RequestError::sessionTaskFailed(std::move(e));
}

// A start holds the library's load until its first frame is up (Session::holdNetworkLibrary). Never
// destroyed: the network thread may look at it while the process exits.
struct LibraryHold {
    std::mutex mutex;
    std::condition_variable released;
    bool held = false;
    Clock::time_point until{};
};

LibraryHold& libraryHold() {
    static auto* hold = new LibraryHold;
    return *hold;
}

}  // namespace

void Engine::holdLibrary(std::chrono::milliseconds longest) {
    auto& hold = libraryHold();
    const std::lock_guard lock(hold.mutex);
    hold.held = true;
    hold.until = Clock::now() + longest;
}

void Engine::releaseLibrary() {
    auto& hold = libraryHold();
    {
        const std::lock_guard lock(hold.mutex);
        hold.held = false;
    }
    hold.released.notify_all();
}

struct Engine::Impl {
    std::thread thread;
    std::atomic<bool> stopping{false};

    std::mutex mutex;  // guards incoming, multi and missing
    std::vector<Waiting> incoming;
    // Set by the network thread once it has loaded the library: requests submitted before wait in
    // incoming, and nobody needs to wake the thread.
    CURLM* multi = nullptr;
    std::optional<std::string> missing;  // why the library cannot be loaded

    // Network thread only.
    std::list<std::unique_ptr<Active>> active;
    std::vector<Waiting> waiting;

    Impl() {
        // OpenSSL's clean-up at exit is registered here, before the engine's own end: the network
        // thread, which first uses OpenSSL as it loads libcurl, is stopped before OpenSSL goes.
        // (A call without options returns at once; the fork handlers are the cheapest one.)
        OPENSSL_init_crypto(OPENSSL_INIT_ATFORK, nullptr);
        thread = std::thread([this] {
            ::pthread_setname_np(::pthread_self(), "vt-network");
            run();
        });
    }

    ~Impl() {
        stopping = true;
        {
            // Taken once, so that a network thread between its check of the hold and its wait sees
            // the stop instead of sleeping out the hold's time limit.
            const std::lock_guard lock(libraryHold().mutex);
        }
        libraryHold().released.notify_all();
        wake();
        thread.join();
        if (!multi) return;
        for (auto& a : active) curl().multi_remove_handle(multi, a->easy);
        active.clear();
        curl().multi_cleanup(multi);
    }

    void submit(std::shared_ptr<Request> request, double delay) {
        std::unique_lock lock(mutex);
        if (missing) {
            const auto error = libraryMissing(*missing);
            lock.unlock();
            finish(request, error);
            return;
        }
        const auto wait = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(std::isfinite(delay) && delay > 0 ? delay : 0));
        incoming.push_back({std::move(request), Clock::now() + wait});
        if (multi) curl().multi_wakeup(multi);
    }

    void wake() {
        std::lock_guard lock(mutex);
        if (multi) curl().multi_wakeup(multi);
    }

    // The network thread: loads the library (once a hold on it ends), then runs the transfers until the
    // engine stops.
    void run() {
        {
            auto& hold = libraryHold();
            std::unique_lock lock(hold.mutex);
            hold.released.wait_until(lock, hold.until, [&] { return !hold.held || stopping; });
        }
        if (stopping) {
            std::vector<Waiting> ended;
            {
                std::lock_guard lock(mutex);
                ended.swap(incoming);
            }
            for (auto& w : ended) finish(w.request, RequestError::cancelled());
            return;
        }
        const auto& library = Curl::library();
        if (!library) {
            Foundation::log(Foundation::LogLevel::error, library.error());
            std::vector<Waiting> refused;
            {
                std::lock_guard lock(mutex);
                missing = library.error();
                refused.swap(incoming);
            }
            for (auto& w : refused) finish(w.request, libraryMissing(library.error()));
            return;
        }
        library->global_init(CURL_GLOBAL_DEFAULT);
        CURLM* created = library->multi_init();
        {
            std::lock_guard lock(mutex);
            multi = created;
        }
        loop();
        // OpenSSL keeps this thread's state (its error queue) until told the thread is done.
        OPENSSL_thread_stop();
    }

    // ---- callbacks (network thread) ----

    static size_t onHeader(char* data, size_t size, size_t count, void* user) {
        auto& state = *static_cast<Request::State*>(user);
        const std::string_view line(data, size * count);
        state.lastActivity = Clock::now();
        if (line.starts_with("HTTP/")) {
            state.parsingHeaders = HTTPHeaders();
            const auto space = line.find(' ');
            state.parsingStatus = space == std::string_view::npos ? 0 : std::atol(std::string(line.substr(space + 1, 3)).c_str());
            return size * count;
        }
        const auto trimmed = trim(line);
        if (trimmed.empty()) {
            headComplete(state);
            return size * count;
        }
        const auto colon = trimmed.find(':');
        if (colon != std::string_view::npos) {
            state.parsingHeaders.add(std::string(trim(trimmed.substr(0, colon))),
                                     std::string(trim(trimmed.substr(colon + 1))));
        }
        return size * count;
    }

    // Every new connection, before it is opened: a refused address is never connected to.
    static curl_socket_t onOpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
        auto& a = *static_cast<Active*>(user);
        char text[INET6_ADDRSTRLEN] = {};
        const void* raw = nullptr;
        if (address->family == AF_INET) raw = &reinterpret_cast<const sockaddr_in*>(&address->addr)->sin_addr;
        if (address->family == AF_INET6) raw = &reinterpret_cast<const sockaddr_in6*>(&address->addr)->sin6_addr;
        if (!raw || !::inet_ntop(address->family, raw, text, sizeof text) || !a.allowsConnectionTo(text)) {
            a.connectionRefused = true;
            return CURL_SOCKET_BAD;
        }
        return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    }

    // Every connection, before the request goes over it (a reused one included).
    static int onPrerequest(void* user, char* primaryAddress, char*, int, int) {
        auto& a = *static_cast<Active*>(user);
        if (a.allowsConnectionTo(primaryAddress ? std::string_view(primaryAddress) : std::string_view())) {
            return CURL_PREREQFUNC_OK;
        }
        a.connectionRefused = true;
        return CURL_PREREQFUNC_ABORT;
    }

    static void headComplete(Request::State& state) {
        const long status = state.parsingStatus;
        if (status < 200) return;  // interim answers
        std::lock_guard lock(state.mutex);
        const bool follows = !state.urlRequest || state.urlRequest->followsRedirects;
        if (follows && isFollowedRedirect(status) && state.parsingHeaders.contains("Location")) {
            state.skippingBody = true;  // followed once the transfer ends
            return;
        }
        HTTPURLResponse head;
        head.statusCode = status;
        head.headers = state.parsingHeaders;
        head.url = state.currentURL;
        state.response = head;
        if (state.kind == Request::Kind::stream && !state.cancelled) {
            state.emitLocked(DataStreamRequest::Head{head});
        }
    }

    // A new connection's TLS context takes the transfer's shared trust in place of the store libcurl
    // filled from the certificates it was given (the same ones, without the system's bundle), with
    // the verification flags libcurl set on it.
    static CURLcode onSslContext(CURL*, void* context, void* user) {
        auto& a = *static_cast<Active*>(user);
        auto* ssl = static_cast<SSL_CTX*>(context);
        const auto flags = X509_VERIFY_PARAM_get_flags(X509_STORE_get0_param(SSL_CTX_get_cert_store(ssl)));
        X509_STORE* store = a.trust->store();
        if (!store) return CURLE_OUT_OF_MEMORY;
        X509_STORE_set_flags(store, flags);
        SSL_CTX_set1_cert_store(ssl, store);
        return CURLE_OK;
    }

    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        auto& state = *static_cast<Request::State*>(user);
        state.lastActivity = Clock::now();
        if (state.skippingBody) return size * count;
        std::lock_guard lock(state.mutex);
        if (state.cancelled) return 0;  // aborts the transfer; the cancel path finishes it
        if (state.kind == Request::Kind::stream) {
            state.emitLocked(DataStreamRequest::Chunk{std::string(data, size * count)});
        } else {
            if (!state.data) state.data.emplace();
            state.data->append(data, size * count);
        }
        return size * count;
    }

    static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploaded) {
        auto& state = *static_cast<Request::State*>(user);
        if (uploaded != state.lastUploaded) {
            state.lastActivity = Clock::now();
            state.lastUploaded = uploaded;
            std::lock_guard lock(state.mutex);
            if (uploadTotal > 0) {
                state.progressSent = static_cast<long long>(uploaded);
                state.progressTotal = static_cast<long long>(uploadTotal);
            }
            if (state.progressHandler && uploadTotal > 0) {
                state.progressQueue->post([handler = state.progressHandler, uploaded, uploadTotal] {
                    handler(static_cast<long long>(uploaded), static_cast<long long>(uploadTotal));
                });
            }
        }
        return 0;
    }

    static size_t onRead(char* into, size_t size, size_t count, void* user) {
        auto& a = *static_cast<Active*>(user);
        if (a.request->isCancelled()) return CURL_READFUNC_ABORT;
        auto got = a.reader->read(into, size * count);
        if (!got) {
            a.readError = std::move(got.error());
            return CURL_READFUNC_ABORT;
        }
        return *got;
    }

    // Only a rewind to the start, which a redirect or a resent body needs: a fresh reader.
    static int onSeek(void* user, curl_off_t offset, int origin) {
        auto& a = *static_cast<Active*>(user);
        if (offset != 0 || origin != SEEK_SET) return CURL_SEEKFUNC_CANTSEEK;
        auto reader = a.uploadBody->open();
        if (!reader) return CURL_SEEKFUNC_FAIL;
        a.reader = std::move(*reader);
        return CURL_SEEKFUNC_OK;
    }

    // ---- transfers (network thread) ----

    // Starts the request's transfer: the request as made, or the target of a redirect.
    void start(std::shared_ptr<Request> request, std::optional<URLRequest> redirected = std::nullopt,
               int redirects = 0) {
        auto& state = *request->state_;
        URLRequest urlRequest;
        std::optional<std::string> pem;
        {
            std::lock_guard lock(state.mutex);
            if (state.cancelled) {
                finishLocked(request, RequestError::cancelled());
                return;
            }
            urlRequest = redirected ? std::move(*redirected) : *state.urlRequest;
            pem = state.trustedCertificatesPem;
            state.response.reset();
            state.data.reset();
        }
        pem = Session::withDefaultTrustedCertificates(pem);
        state.parsingHeaders = HTTPHeaders();
        state.parsingStatus = 0;
        state.currentURL = urlRequest.url;
        state.skippingBody = false;
        state.lastActivity = Clock::now();
        state.lastUploaded = -1;

        auto a = std::make_unique<Active>();
        a->request = request;
        a->redirects = redirects;
        a->easy = curl().easy_init();
        a->timeout = urlRequest.timeoutInterval > 0 ? urlRequest.timeoutInterval : 60;
        CURL* e = a->easy;
        curl().easy_setopt(e, CURLOPT_URL, urlRequest.url.c_str());
        curl().easy_setopt(e, CURLOPT_PRIVATE, a.get());
        curl().easy_setopt(e, CURLOPT_ERRORBUFFER, a->errorBuffer);
        curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        // Redirects are followed here, not by curl, so that each hop is checked (followRedirect).
        curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        if (urlRequest.allowsConnectionTo) {
            a->allowsConnectionTo = urlRequest.allowsConnectionTo;
            curl().easy_setopt(e, CURLOPT_PREREQFUNCTION, &Impl::onPrerequest);
            curl().easy_setopt(e, CURLOPT_PREREQDATA, a.get());
            curl().easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, &Impl::onOpenSocket);
            curl().easy_setopt(e, CURLOPT_OPENSOCKETDATA, a.get());
        }
        curl().easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        curl().easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl().easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        if (pem && !pem->empty()) a->trust = SharedTrust::of(*pem);
        if (a->trust) {
            // libcurl reuses a connection only for a request given the same certificates, which keeps
            // connections that trust differently apart; the context callback puts the system's beside.
            curl_blob blob{pem->data(), pem->size(), CURL_BLOB_COPY};
            curl().easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
            curl().easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, &Impl::onSslContext);
            curl().easy_setopt(e, CURLOPT_SSL_CTX_DATA, a.get());
        }
        curl().easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
        curl().easy_setopt(e, CURLOPT_HEADERDATA, &state);
        curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::onBody);
        curl().easy_setopt(e, CURLOPT_WRITEDATA, &state);
        curl().easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Impl::onProgress);
        curl().easy_setopt(e, CURLOPT_XFERINFODATA, &state);
        curl().easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        const auto connectMs = static_cast<long>(std::min(a->timeout, 3600.0) * 1000);
        curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, connectMs);

        switch (urlRequest.method) {
            case HTTPMethod::get: curl().easy_setopt(e, CURLOPT_HTTPGET, 1L); break;
            case HTTPMethod::head: curl().easy_setopt(e, CURLOPT_NOBODY, 1L); break;
            default:
                if (urlRequest.method != HTTPMethod::post) {
                    curl().easy_setopt(e, CURLOPT_CUSTOMREQUEST, methodName(urlRequest.method));
                }
                curl().easy_setopt(e, CURLOPT_POST, 1L);
                if (urlRequest.uploadBody) {
                    auto reader = urlRequest.uploadBody->open();
                    if (!reader) {
                        RequestError error;
                        error.kind = RequestError::Kind::createUploadableFailed;
                        error.reason = std::move(reader.error());
                        finish(request, std::move(error));
                        return;
                    }
                    a->uploadBody = urlRequest.uploadBody;
                    a->reader = std::move(*reader);
                    curl().easy_setopt(e, CURLOPT_READFUNCTION, &Impl::onRead);
                    curl().easy_setopt(e, CURLOPT_READDATA, a.get());
                    curl().easy_setopt(e, CURLOPT_SEEKFUNCTION, &Impl::onSeek);
                    curl().easy_setopt(e, CURLOPT_SEEKDATA, a.get());
                    curl().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                                     static_cast<curl_off_t>(urlRequest.uploadBody->size()));
                    break;
                }
                a->body = urlRequest.body.value_or("");
                curl().easy_setopt(e, CURLOPT_POSTFIELDS, a->body.data());
                curl().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(a->body.size()));
                break;
        }
        if (urlRequest.method == HTTPMethod::get && urlRequest.body) {
            // A body on GET is unusual but allowed; send it as given.
            a->body = *urlRequest.body;
            curl().easy_setopt(e, CURLOPT_POSTFIELDS, a->body.data());
            curl().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(a->body.size()));
            curl().easy_setopt(e, CURLOPT_CUSTOMREQUEST, "GET");
        }
        for (const auto& [name, value] : urlRequest.headers.pairs()) {
            const std::string line = value.empty() ? name + ";" : name + ": " + value;
            a->headers = curl().slist_append(a->headers, line.c_str());
        }
        a->headers = curl().slist_append(a->headers, "Expect:");
        curl().easy_setopt(e, CURLOPT_HTTPHEADER, a->headers);

        a->sent = std::move(urlRequest);
        curl().multi_add_handle(multi, e);
        active.push_back(std::move(a));
    }

    // The next hop of a redirect: never from https to http, at most ten; 303, and 301 or 302 of a
    // POST, go on as GET without the body; headers bound to the request's host go no further when
    // the target's scheme, host or port differ.
    void followRedirect(const std::shared_ptr<Request>& request, URLRequest next, long status,
                        const std::string& target, int redirects) {
        if (redirects >= 10) {
            finish(request, redirectError(URLError::httpTooManyRedirects, "too many HTTP redirects"));
            return;
        }
        const auto from = originOf(next.url);
        const auto to = originOf(target);
        if (!from || !to || (to->scheme != "http" && to->scheme != "https")) {
            finish(request, redirectError(URLError::unsupportedURL, "a redirect to an unsupported URL"));
            return;
        }
        if (from->scheme == "https" && to->scheme == "http") {
            finish(request, redirectError(URLError::appTransportSecurityRequiresSecureConnection,
                                          "a redirect from https to http was refused"));
            return;
        }
        std::string original;
        std::vector<std::string> bound{"Authorization", "Proxy-Authorization", "Cookie"};
        {
            std::lock_guard lock(request->state_->mutex);
            original = request->state_->urlRequest->url;
            const auto& extra = request->state_->hostBoundHeaders;
            bound.insert(bound.end(), extra.begin(), extra.end());
        }
        if (originOf(original) != to) {
            for (const auto& name : bound) next.headers.remove(name);
        }
        const bool toGet = (status == 303 && next.method != HTTPMethod::head) ||
                           ((status == 301 || status == 302) && next.method == HTTPMethod::post);
        if (toGet) {
            next.method = HTTPMethod::get;
            next.body.reset();
            next.headers.remove("Content-Type");
            next.headers.remove("Content-Length");
        }
        next.url = target;
        start(request, std::move(next), redirects + 1);
    }

    void finishLocked(const std::shared_ptr<Request>& request, std::optional<RequestError> error) {
        auto& state = *request->state_;
        if (state.finished) return;
        state.finished = true;
        state.error = std::move(error);
        state.elapsed = std::chrono::duration<double>(Clock::now() - state.created).count();
        if (state.kind == Request::Kind::stream) {
            state.emitLocked(DataStreamRequest::Complete{state.urlRequest, state.response, state.error});
            return;
        }
        auto handlers = std::move(state.dataHandlers);
        state.dataHandlers.clear();
        for (auto& h : handlers) {
            h.queue->post([response = state.makeResponse(h.serialize), handler = std::move(h.handler)]() mutable {
                handler(std::move(response));
            });
        }
    }

    void finish(const std::shared_ptr<Request>& request, std::optional<RequestError> error) {
        std::lock_guard lock(request->state_->mutex);
        finishLocked(request, std::move(error));
    }

    // A failed attempt: ask the retriers, then retry or finish.
    void attemptFailed(const std::shared_ptr<Request>& request, RequestError error) {
        auto& state = *request->state_;
        std::shared_ptr<Interceptor> interceptor;
        {
            std::lock_guard lock(state.mutex);
            if (state.cancelled) {
                finishLocked(request, RequestError::cancelled());
                return;
            }
            interceptor = state.interceptor;
            state.error = error;
        }
        if (!interceptor || interceptor->retriers().empty()) {
            finish(request, std::move(error));
            return;
        }
        askRetrier(request, interceptor, 0, std::move(error));
    }

    void askRetrier(const std::shared_ptr<Request>& request, std::shared_ptr<Interceptor> interceptor,
                    std::size_t index, RequestError error) {
        if (index >= interceptor->retriers().size()) {
            finish(request, std::move(error));
            return;
        }
        auto once = std::make_shared<std::atomic<bool>>(false);
        interceptor->retriers()[index]->retry(
            *request, error, [this, request, interceptor, index, error, once](RetryResult result) {
                if (once->exchange(true)) return;
                switch (result.decision) {
                    case RetryResult::Decision::retry:
                    case RetryResult::Decision::retryWithDelay: {
                        {
                            std::lock_guard lock(request->state_->mutex);
                            ++request->state_->retryCount;
                        }
                        submit(request, result.decision == RetryResult::Decision::retry ? 0 : result.delay);
                        break;
                    }
                    case RetryResult::Decision::doNotRetry:
                        if (index + 1 < interceptor->retriers().size()) {
                            askRetrier(request, interceptor, index + 1, error);
                        } else {
                            finish(request, error);
                        }
                        break;
                    case RetryResult::Decision::doNotRetryWithError:
                        finish(request, result.error.value_or(error));
                        break;
                }
            });
    }

    void completeTransfer(Active* a, CURLcode code) {
        auto request = a->request;
        long osErrno = 0;
        curl().easy_getinfo(a->easy, CURLINFO_OS_ERRNO, &osErrno);
        bool cancelled;
        bool hasResponse;
        {
            std::lock_guard lock(request->state_->mutex);
            cancelled = request->state_->cancelled;
            hasResponse = request->state_->response.has_value();
        }
        if (!cancelled && code == CURLE_OK && request->state_->skippingBody) {
            char* location = nullptr;
            curl().easy_getinfo(a->easy, CURLINFO_REDIRECT_URL, &location);
            const std::string target = location ? location : "";
            URLRequest next = a->sent;
            const long status = request->state_->parsingStatus;
            const int redirects = a->redirects;
            remove(a);
            followRedirect(request, std::move(next), status, target, redirects);
            return;
        }
        if (code == CURLE_OK && !hasResponse) {
            // A body-less answer whose head never reached the blank line.
            long status = 0;
            curl().easy_getinfo(a->easy, CURLINFO_RESPONSE_CODE, &status);
            request->state_->parsingStatus = status;
            headComplete(*request->state_);
        }
        URLError urlError = mapCurlError(code, osErrno, a->errorBuffer);
        if (a->connectionRefused) {
            urlError.code = URLError::cannotConnectToHost;
            urlError.description = "The connection to this address is not allowed.";
        }
        auto readError = std::move(a->readError);
        remove(a);
        if (cancelled) {
            finish(request, RequestError::cancelled());
        } else if (readError) {
            // The body's source failed: sending it again would fail the same way.
            RequestError error;
            error.kind = RequestError::Kind::createUploadableFailed;
            error.reason = std::move(*readError);
            finish(request, std::move(error));
        } else if (code == CURLE_OK) {
            {
                // An answer that may carry a body and carried none has a body of zero bytes; only
                // 204, 205, 304 and answers to HEAD have none at all.
                auto& state = *request->state_;
                std::lock_guard lock(state.mutex);
                const long status = state.response ? state.response->statusCode : 0;
                const bool bodiless = status == 204 || status == 205 || status == 304 ||
                                      (state.urlRequest && state.urlRequest->method == HTTPMethod::head);
                if (state.kind != Request::Kind::stream && !state.data && state.response && !bodiless)
                    state.data.emplace();
            }
            finish(request, std::nullopt);
        } else {
            attemptFailed(request, RequestError::sessionTaskFailed(urlError));
        }
    }

    void remove(Active* a) {
        curl().multi_remove_handle(multi, a->easy);
        active.remove_if([a](const std::unique_ptr<Active>& p) { return p.get() == a; });
    }

    void checkCancellationsAndTimeouts() {
        const auto now = Clock::now();
        std::vector<Active*> cancelled, timedOut;
        for (auto& a : active) {
            if (a->request->isCancelled()) {
                cancelled.push_back(a.get());
            } else if (std::chrono::duration<double>(now - a->request->state_->lastActivity).count() >= a->timeout) {
                timedOut.push_back(a.get());
            }
        }
        for (auto* a : cancelled) {
            auto request = a->request;
            remove(a);
            finish(request, RequestError::cancelled());
        }
        for (auto* a : timedOut) {
            auto request = a->request;
            remove(a);
            URLError e;
            e.code = URLError::timedOut;
            e.description = "The request timed out.";
            attemptFailed(request, RequestError::sessionTaskFailed(e));
        }
        for (auto it = waiting.begin(); it != waiting.end();) {
            if (it->request->isCancelled()) {
                finish(it->request, RequestError::cancelled());
                it = waiting.erase(it);
            } else {
                ++it;
            }
        }
    }

    int nextWaitMs() const {
        auto wait = std::chrono::milliseconds(active.empty() ? 1000 : 100);
        const auto now = Clock::now();
        for (const auto& w : waiting) {
            const auto until = std::chrono::duration_cast<std::chrono::milliseconds>(w.startAt - now);
            wait = std::min(wait, std::max(until, std::chrono::milliseconds(0)));
        }
        return static_cast<int>(wait.count());
    }

    void loop() {
        while (!stopping) {
            {
                std::lock_guard lock(mutex);
                for (auto& w : incoming) waiting.push_back(std::move(w));
                incoming.clear();
            }
            const auto now = Clock::now();
            for (auto it = waiting.begin(); it != waiting.end();) {
                if (it->startAt <= now) {
                    auto request = std::move(it->request);
                    it = waiting.erase(it);
                    start(std::move(request));
                } else {
                    ++it;
                }
            }
            int running = 0;
            curl().multi_perform(multi, &running);
            int queued = 0;
            while (CURLMsg* msg = curl().multi_info_read(multi, &queued)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Active* a = nullptr;
                curl().easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &a);
                if (a) completeTransfer(a, msg->data.result);
            }
            checkCancellationsAndTimeouts();
            curl().multi_poll(multi, nullptr, 0, nextWaitMs(), nullptr);
        }
        // Anything left ends cancelled, so every handler still runs once.
        for (auto& a : active) {
            curl().multi_remove_handle(multi, a->easy);
            finish(a->request, RequestError::cancelled());
        }
        active.clear();
        std::lock_guard lock(mutex);
        for (auto& w : incoming) waiting.push_back(std::move(w));
        for (auto& w : waiting) finish(w.request, RequestError::cancelled());
        waiting.clear();
    }
};

Engine& Engine::shared() {
    static Engine engine;
    return engine;
}

Engine::Engine() : impl_(std::make_unique<Impl>()) {}

Engine::~Engine() = default;

void Engine::submit(std::shared_ptr<Request> request, double delaySeconds) {
    impl_->submit(std::move(request), delaySeconds);
}

void Engine::finishWithoutTransfer(const std::shared_ptr<Request>& request, RequestError error) {
    impl_->finish(request, std::move(error));
}

void Engine::wake() { impl_->wake(); }

}  // namespace Net
