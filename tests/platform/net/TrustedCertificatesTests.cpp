// Certificates trusted through the setting that names a PEM file: added to the system's trust for
// requests and websockets alike, over real TLS on loopback.
#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/net/Session.hpp"
#include "platform/net/TrustedCertificates.hpp"
#include "platform/net/WebSocket.hpp"
#include "tools/local-service/Server.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace TrustedCertificatesTests {

namespace {

using Concurrency::MainActor;

// A websocket end that only accepts.
struct Accepting : LocalService::WebSocketHandler {};

class TrustSetting : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/vt-trust-XXXXXX";
        folder = ::mkdtemp(pattern);
        server.route("GET", "/hello",
                     [](const auto&) { return LocalService::Response::json(R"({"ok":1})"); });
        server.routeWebSocket(
            "/ws",
            [](const LocalService::Request&)
                -> std::variant<std::shared_ptr<LocalService::WebSocketHandler>, LocalService::Response> {
                return std::make_shared<Accepting>();
            });
    }
    void TearDown() override {
        Foundation::Settings::shared().set(Net::TrustedCertificates::fileSetting, std::nullopt);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // A file of the folder with these bytes; each case has its own, as the setting is read per file.
    std::string file(const std::string& name, const std::string& bytes) const {
        const auto path = folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    static void trustFile(std::optional<std::string> path) {
        Foundation::Settings::shared().set(Net::TrustedCertificates::fileSetting, std::move(path));
    }

    // The request's error code; none when it succeeded.
    std::optional<int> request(const LocalService::Server& to) const {
        Net::Session session;
        std::optional<Net::DataResponse> got;
        session.request(to.baseUrl() + "/hello", Net::HTTPMethod::get)
            ->response(MainActor::executor(), [&](const Net::DataResponse& r) { got = r; });
        EXPECT_TRUE(MainActor::runUntil([&] { return got.has_value(); }));
        if (!got || !got->error) return std::nullopt;
        return got->error->underlyingCode();
    }
    // The websocket's first event: "connected", or the error's code.
    static std::string connect(const LocalService::Server& to) {
        Net::WebSocket socket(Net::URLRequest{"wss://127.0.0.1:" + std::to_string(to.port()) + "/ws"});
        std::vector<Net::WebSocketEvent> events;
        socket.setOnEvent([&](const Net::WebSocketEvent& e) { events.push_back(e); });
        socket.connect();
        EXPECT_TRUE(MainActor::runUntil([&] { return !events.empty(); }));
        if (events.empty()) return "nothing";
        if (const auto* error = std::get_if<Net::WebSocketEvents::Error>(&events.front()))
            return error && error->error ? "error " + std::to_string(static_cast<int>(error->error->code))
                                         : "error";
        return Net::eventName(events.front());
    }

    std::filesystem::path folder;
    LocalService::TlsIdentity identity = LocalService::TlsIdentity::makeSelfSigned();
    LocalService::Server server{LocalService::Server::Options{identity, 0}};
};

struct Case {
    const char* name;
    // The file the setting names: "service" (the server's certificate), "other" (another's), "keyed"
    // (the server's certificate after its key), "key" (a key alone), "text", "missing"; "" unset.
    std::string trusted;
    bool succeeds;
};

// Trusted first: a connection made while the certificate was trusted must not serve the cases after.
const Case cases[] = {
    {"the service's certificate", "service", true},
    {"its certificate after its key", "keyed", true},
    {"unset", "", false},
    {"another certificate", "other", false},
    {"a key without a certificate", "key", false},
    {"a file of text", "text", false},
    {"a missing file", "missing", false},
};

TEST_F(TrustSetting, RequestsAndWebsocketsTrustTheNamedCertificateBesidesTheSystems) {
    const auto untrusted = std::to_string(static_cast<int>(Net::URLError::serverCertificateUntrusted));
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto suffix = std::to_string(index++);
        const std::string other = LocalService::TlsIdentity::makeSelfSigned().certificatePem;
        std::optional<std::string> path;
        if (c.trusted == "service") path = file("service" + suffix + ".pem", identity.certificatePem);
        if (c.trusted == "keyed")
            path = file("keyed" + suffix + ".pem", identity.privateKeyPem + identity.certificatePem);
        if (c.trusted == "other") path = file("other" + suffix + ".pem", other);
        if (c.trusted == "key") path = file("key" + suffix + ".pem", identity.privateKeyPem);
        if (c.trusted == "text")
            path = file("text" + suffix + ".pem", "-----BEGIN CERTIFICATE-----\nnot one\n");
        if (c.trusted == "missing") path = (folder / ("missing" + suffix + ".pem")).string();
        trustFile(path);

        Foundation::LogCapture log;
        const auto requested = request(server);
        const auto connected = connect(server);
        if (c.succeeds) {
            EXPECT_EQ(requested, std::nullopt);
            EXPECT_EQ(connected, "connected");
        } else {
            EXPECT_EQ(requested, Net::URLError::serverCertificateUntrusted);
            EXPECT_EQ(connected, "error " + untrusted);
        }
        // A file that cannot be used is named once in the log, without what it holds.
        const bool unusable = c.trusted == "key" || c.trusted == "text" || c.trusted == "missing";
        if (path) {
            EXPECT_EQ(log.contains(*path), unusable);
        }
        EXPECT_FALSE(log.contains("PRIVATE KEY"));
    }
}

// Trust sets one after the other against one server: each request verifies the peer with its own
// set, never through a connection that another set let through (or a store parsed for another).
TEST_F(TrustSetting, EachTrustSetVerifiesItsOwnConnections) {
    const std::string other = LocalService::TlsIdentity::makeSelfSigned().certificatePem;
    const struct {
        const char* name;
        std::vector<std::string> trusted;  // "service", "other" or "both", one request each
    } sequences[] = {
        {"the service's, another's, the service's again", {"service", "other", "service"}},
        {"another's, the service's, another's again", {"other", "service", "other"}},
        {"the service's with another's, then another's alone", {"both", "other", "both"}},
    };
    int index = 0;
    for (const auto& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        for (const auto& trusted : sequence.trusted) {
            SCOPED_TRACE(trusted);
            const auto pem = trusted == "service" ? identity.certificatePem
                             : trusted == "other" ? other
                                                  : other + identity.certificatePem;
            trustFile(file("set" + std::to_string(index++) + ".pem", pem));
            const auto requested = request(server);
            if (trusted == "other") {
                EXPECT_EQ(requested, Net::URLError::serverCertificateUntrusted);
            } else {
                EXPECT_EQ(requested, std::nullopt);
            }
        }
    }
}

TEST_F(TrustSetting, TheFileGivesOnlyItsCertificates) {
    const auto read = Net::TrustedCertificates::readFile(
        file("both.pem", identity.privateKeyPem + identity.certificatePem));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->find("PRIVATE KEY"), std::string::npos);
    EXPECT_NE(read->find("BEGIN CERTIFICATE"), std::string::npos);
    EXPECT_EQ(Net::TrustedCertificates::readFile(folder / "none.pem").error(),
              Net::TrustedCertificates::FileError::unreadable);
    EXPECT_EQ(Net::TrustedCertificates::readFile(file("empty.pem", "")).error(),
              Net::TrustedCertificates::FileError::noCertificate);
    EXPECT_EQ(Net::TrustedCertificates::readFile(file("big.pem", std::string(5 * 1024 * 1024, 'x'))).error(),
              Net::TrustedCertificates::FileError::tooLarge);
}

// The system's trust stays: OpenSSL takes it from SSL_CERT_FILE when that is set, so a peer the
// "system" trusts and the peer the setting names both connect. (libcurl reads its own built-in
// bundle, which a test cannot replace.)
TEST_F(TrustSetting, TheSystemsTrustStaysBesideTheNamedCertificate) {
    const auto systemIdentity = LocalService::TlsIdentity::makeSelfSigned();
    LocalService::Server systemTrusted{LocalService::Server::Options{systemIdentity, 0}};
    systemTrusted.routeWebSocket(
        "/ws",
        [](const LocalService::Request&)
            -> std::variant<std::shared_ptr<LocalService::WebSocketHandler>, LocalService::Response> {
            return std::make_shared<Accepting>();
        });
    const auto systemFile = file("system.pem", systemIdentity.certificatePem);
    const char* saved = std::getenv("SSL_CERT_FILE");
    const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("SSL_CERT_FILE", systemFile.c_str(), 1);
    trustFile(file("service.pem", identity.certificatePem));

    EXPECT_EQ(connect(systemTrusted), "connected");
    EXPECT_EQ(connect(server), "connected");

    if (previous) {
        ::setenv("SSL_CERT_FILE", previous->c_str(), 1);
    } else {
        ::unsetenv("SSL_CERT_FILE");
    }
}

}  // namespace

}  // namespace TrustedCertificatesTests
