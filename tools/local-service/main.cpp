// The local service as a program, for running the app on one machine:
//   vantorel-local-service [--port N] [--data-folder PATH] [--region CODE] [--answers FOLDER]
//                          [--client-setting KEY=JSON]... [--send-window SECONDS]
// It listens on loopback over HTTPS (a free port without --port) with a self-signed certificate for
// 127.0.0.1 and localhost made at start, prints its base URL on the first line of standard output and
// serves until it is interrupted or terminated. Then come the lines the app needs: "setting
// KEY=VALUE" (the service's body-encryption key, the captcha hosts and keys, the file of its
// certificate for the app to trust, the address of its shared-conversation pages, the
// addresses of its stand-ins for the outside sign-in providers and the anti-fraud provider) and "account
// mobile=... password=..." for the test account it creates; every verification code it sends is
// printed as "code TARGET CODE", every upload as "upload JSON" (the form's parts, the file part's name,
// file name, content type and size, the size and reasoning headers, the code and file id it got)
// and every prompt, edit or regeneration whose answer streams as "request PATH JSON" (the body as
// it came). Its files live in the data folder (a new temporary folder without
// --data-folder), readable by its user only: accounts in accounts.sqlite, the certificate (not its
// key, which stays in memory) in tls-certificate.pem.
// --region sets the country the service gives the client's address (CN without it). A prompt is
// answered with the recorded stream of the --answers folder that answers it (AnswerScripts.hpp), else
// with a generated answer; spoken prompts come through the speech websocket (AsrService.hpp);
// conversations, their answers and feedback live in memory for as long as the service runs.
// --client-setting adds a remote setting to those the client-settings endpoint serves (the app takes a
// value read once at start from its next launch on), e.g. use_uikit_header_view=false.
// --send-window sets how long a number or address waits for its next code (60 seconds without it).
// A request without a signed-in token brings at most a small body, a signed-in one what its route
// needs (an upload a file of the served max_upload_file_size); a longer one is refused with 413
// before it is read. A connection that sends nothing for a minute, or a TLS handshake that takes
// half of one, is closed.

#include "tools/local-service/AccountRoutes.hpp"
#include "tools/local-service/AnswerScripts.hpp"
#include "tools/local-service/AsrService.hpp"
#include "tools/local-service/BodyDecryptor.hpp"
#include "tools/local-service/BodyLimits.hpp"
#include "tools/local-service/CaptchaService.hpp"
#include "tools/local-service/CompletionService.hpp"
#include "tools/local-service/ConversationService.hpp"
#include "tools/local-service/DeviceRiskService.hpp"
#include "tools/local-service/IdentityProvider.hpp"
#include "tools/local-service/PowService.hpp"
#include "tools/local-service/ProviderSignInService.hpp"
#include "tools/local-service/Server.hpp"
#include "tools/local-service/ServiceRoutes.hpp"
#include "tools/local-service/SignInService.hpp"
#include "tools/local-service/UpdateService.hpp"
#include "tools/local-service/WeChatCarrierService.hpp"

#include <boost/json.hpp>
#include <fcntl.h>
#include <openssl/rand.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::optional<std::uint16_t> parsePort(std::string_view text) {
    if (text.empty() || text.size() > 5) return std::nullopt;
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

int usage() {
    std::fputs(
        "usage: vantorel-local-service [--port N] [--data-folder PATH] [--region CODE] [--answers FOLDER]\n"
        "                              [--client-setting KEY=JSON]... [--send-window SECONDS]\n",
        stderr);
    return 2;
}

// A password for the test account, new for each run: twelve letters and digits.
std::optional<std::string> newTestPassword() {
    static constexpr std::string_view alphabet = "abcdefghijkmnpqrstuvwxyzACDEFGHJKLMNPQRTUVWXY3479";
    unsigned char bytes[12];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return std::nullopt;
    std::string password;
    for (const auto byte : bytes) password += alphabet[byte % alphabet.size()];
    return password;
}

std::optional<std::filesystem::path> newDataFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantorel-local-service-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return std::nullopt;
    return std::filesystem::path(pattern);
}

// Writes the certificate for the app to trust; its key is never written.
bool writeCertificate(const std::filesystem::path& path, const std::string& pem) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool written = ::fchmod(fd, 0600) == 0;
    for (std::size_t done = 0; written && done < pem.size();) {
        const auto n = ::write(fd, pem.data() + done, pem.size() - done);
        if (n < 0 && errno == EINTR) continue;
        written = n > 0;
        if (written) done += static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0 && written;
}

std::mutex& printMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

int main(int argc, char** argv) {
    // The service's files (accounts, passwords' hashes) are its user's alone.
    ::umask(077);
    LocalService::Server::Options options;
    std::optional<std::filesystem::path> dataFolder;
    std::string region = "CN";
    auto scripts = std::make_shared<LocalService::AnswerScripts>();
    std::vector<LocalService::ClientSetting> clientSettings;
    std::optional<std::int64_t> sendWindow;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--port" && i + 1 < argc) {
            const auto port = parsePort(argv[++i]);
            if (!port) return usage();
            options.port = *port;
        } else if (argument == "--answers" && i + 1 < argc) {
            auto loaded = LocalService::AnswerScripts::load(argv[++i]);
            if (!loaded) {
                std::fprintf(stderr, "vantorel-local-service: %s\n", loaded.error().c_str());
                return 1;
            }
            *scripts = std::move(*loaded);
        } else if (argument == "--data-folder" && i + 1 < argc) {
            dataFolder = std::filesystem::path(argv[++i]);
        } else if (argument == "--client-setting" && i + 1 < argc) {
            auto setting = LocalService::clientSettingFrom(argv[++i]);
            if (!setting) {
                std::fprintf(stderr, "vantorel-local-service: %s\n", setting.error().c_str());
                return usage();
            }
            clientSettings.push_back(std::move(*setting));
        } else if (argument == "--send-window" && i + 1 < argc) {
            const std::string_view value = argv[++i];
            std::int64_t seconds = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
            if (error != std::errc() || end != value.data() + value.size() || seconds < 0 || seconds > 3600)
                return usage();
            sendWindow = seconds;
        } else if (argument == "--region" && i + 1 < argc) {
            region = argv[++i];
            if (region.size() != 2) return usage();
        } else {
            return usage();
        }
    }
    if (!dataFolder) dataFolder = newDataFolder();
    std::error_code folderError;
    if (!dataFolder || (std::filesystem::create_directories(*dataFolder, folderError), folderError)) {
        std::fputs("vantorel-local-service: cannot make the data folder\n", stderr);
        return 1;
    }
    dataFolder = std::filesystem::absolute(*dataFolder, folderError);
    const auto certificateFile = *dataFolder / "tls-certificate.pem";
    try {
        options.tls = LocalService::TlsIdentity::makeSelfSigned();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vantorel-local-service: cannot make its certificate: %s\n", error.what());
        return 1;
    }
    if (folderError || !writeCertificate(certificateFile, options.tls->certificatePem)) {
        std::fputs("vantorel-local-service: cannot write its certificate\n", stderr);
        return 1;
    }
    auto decryptor = LocalService::BodyDecryptor::generate();
    const auto password = newTestPassword();
    if (!decryptor || !password) {
        std::fputs("vantorel-local-service: cannot make the service's keys\n", stderr);
        return 1;
    }

    // Blocked here, so that every thread the server starts inherits the mask and only sigwait sees them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    std::optional<LocalService::Server> server;
    try {
        server.emplace(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vantorel-local-service: cannot listen: %s\n", error.what());
        return 1;
    }
    LocalService::installDefaultRoutes(*server);
    LocalService::AccountRoutesOptions accountRoutes;
    accountRoutes.settingsJson = LocalService::clientSettingsJson(clientSettings);
    LocalService::installAccountRoutes(*server, accountRoutes);
    // The latest release is the app's own version: a run offers no update.
    LocalService::installUpdateRoutes(*server, {.latestVersion = "0.1.0"});
    // Every route a signed-in user asks takes only the tokens the sign-in side issued; conversations
    // belong to the accounts whose tokens made them.
    std::atomic<LocalService::SignInService*> accounts = nullptr;
    const LocalService::AccountOfToken accountOfToken =
        [&accounts](std::string_view token) -> std::optional<std::string> {
        auto* signIn = accounts.load();
        const auto account = signIn ? signIn->store().accountForToken(token) : std::nullopt;
        if (!account) return std::nullopt;
        return account->id;
    };
    // No body is read before its request's token is known, and none past what its route needs.
    LocalService::limitBodies(*server, LocalService::serviceBodyLimits(accountOfToken, accountRoutes.settingsJson));
    LocalService::PowService::Options powOptions;
    powOptions.accountOfToken = accountOfToken;
    LocalService::PowService pow(*server, powOptions);
    // The conversations: created, listed, answered, and kept with their answers for the history.
    // Its clock starts now, so that the sidebar files the conversations under today.
    LocalService::ConversationService::Options conversationOptions;
    conversationOptions.clockStart = std::floor(
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
    conversationOptions.accountOfToken = accountOfToken;
    conversationOptions.maxFileSize = LocalService::uploadFileLimit(accountRoutes.settingsJson);
    LocalService::ConversationService conversations(*server, conversationOptions);
    LocalService::CompletionService completions(*server, {.accountOfToken = accountOfToken});
    // Hold-to-talk: the speech websocket and its cached results.
    LocalService::AsrService::Options speechOptions;
    speechOptions.accountOfToken = accountOfToken;
    LocalService::AsrService speech(*server, speechOptions);
    completions.setAnswerScripts(scripts);
    completions.setRecorder([&conversations](const LocalService::CompletionService::Exchange& exchange) {
        conversations.recordExchange(exchange);
        const std::lock_guard lock(printMutex());
        std::printf("request %s %s\n", exchange.path.c_str(), exchange.requestJson.c_str());
        std::fflush(stdout);
    });
    conversations.setUploadObserver([](const LocalService::ConversationService::Upload& upload) {
        boost::json::object line{{"parts", upload.partCount},
                                 {"part_name", upload.partName},
                                 {"file_name", upload.fileName},
                                 {"content_type", nullptr},
                                 {"bytes", upload.bytes},
                                 {"x-file-size", upload.fileSizeHeader},
                                 {"x-thinking-enabled", upload.thinkingHeader},
                                 {"proof_of_work", upload.pow.has_value()},
                                 {"code", upload.bizCode},
                                 {"file_id", nullptr}};
        if (upload.contentType) line["content_type"] = *upload.contentType;
        if (upload.fileId) line["file_id"] = *upload.fileId;
        const std::lock_guard lock(printMutex());
        std::printf("upload %s\n", boost::json::serialize(line).c_str());
        std::fflush(stdout);
    });
    conversations.serveStops(*server, completions.answerStopper());
    const std::string regionAnswer = R"({"ip":"127.0.0.1","code":")" + region + R"("})";
    server->route("GET", "/api/v0/ip_to_country_code", [regionAnswer](const LocalService::Request&) {
        return LocalService::envelopeResponse(LocalService::envelope(0, 0, regionAnswer));
    });

    const std::string publicKey = decryptor->publicKeyBase64();
    // The captcha host: its tokens pass the code requests and provider sign-ins once each.
    const LocalService::CaptchaService::Options captchaOptions;
    const auto captcha = LocalService::CaptchaService::make(*server, captchaOptions);
    const auto useCaptchaToken = [host = captcha.get()](const std::string& answer) {
        return host->useToken(answer);
    };
    LocalService::SignInService::Options signIn;
    signIn.databasePath = *dataFolder / "accounts.sqlite";
    signIn.useCaptchaToken = useCaptchaToken;
    if (sendWindow) signIn.sendWindowSeconds = *sendWindow;
    signIn.onCodeSent = [](const std::string& target, const std::string& code) {
        const std::lock_guard lock(printMutex());
        std::printf("code %s %s\n", target.c_str(), code.c_str());
        std::fflush(stdout);
    };
    auto service = LocalService::SignInService::make(*server, std::move(*decryptor), signIn);
    if (!service) {
        std::fprintf(stderr, "vantorel-local-service: %s\n", service.error().c_str());
        return 1;
    }
    accounts = service->get();
    // WeChat's and the carrier's sides for the app's stand-in clients.
    LocalService::WeChatCarrierService providers(*server, **service);
    constexpr const char* testMobile = "13800138000";
    // The test account has given its birthday; every account a sign-in makes owes one.
    if (const auto existing = (*service)->store().byMobile(testMobile)) {
        (*service)->store().setPassword(existing->id, *password);
    } else if (!(*service)->store().create("", testMobile, *password, false)) {
        std::fputs("vantorel-local-service: cannot create the test account\n", stderr);
        return 1;
    }

    // The outside sign-in providers and the anti-fraud provider, on the same host.
    auto apple = LocalService::IdentityProvider::make(
        *server, {"/oauth/apple", "https://appleid.local", "com.vantorel.chat",
                  {{"apple-001", "Ada Apple", "ada@apple.example"}, {"apple-002", "Bo Apple", "bo@apple.example"}}});
    auto google = LocalService::IdentityProvider::make(
        *server, {"/oauth/google", "https://accounts.local", "000000000000-vantorel.apps.example.com",
                  {{"google-001", "Cy Google", "cy@gmail.example"}, {"google-002", "Di Google", "di@gmail.example"}}});
    if (!apple || !google) {
        std::fputs("vantorel-local-service: cannot make the sign-in providers' keys\n", stderr);
        return 1;
    }
    LocalService::ProviderSignInService::Options providerOptions;
    providerOptions.captchaPassed = [accepted = signIn.acceptedCaptchaToken, useCaptchaToken](
                                        const std::string& token, const std::string& rid) {
        if (token == accepted || rid == accepted) return true;
        return (!token.empty() && useCaptchaToken(token)) || (!rid.empty() && useCaptchaToken(rid));
    };
    const auto providerSignIn =
        LocalService::ProviderSignInService::make(*server, **service, **apple, **google, providerOptions);
    const auto deviceRisk = LocalService::DeviceRiskService::make(*server, {});

    {
        const std::lock_guard lock(printMutex());
        std::printf("%s\n", server->baseUrl().c_str());
        std::printf("setting appleSignIn.providerURL=%s/oauth/apple\n", server->baseUrl().c_str());
        std::printf("setting googleSignIn.providerURL=%s/oauth/google\n", server->baseUrl().c_str());
        std::printf("setting deviceRisk.host=%s\n", server->baseUrl().c_str());
        std::printf("setting request_encryption_public_key=%s\n", publicKey.c_str());
        std::printf("setting hcaptcha.host=%s\n", server->baseUrl().c_str());
        std::printf("setting hcaptcha.siteKey=%s\n", captchaOptions.siteKey.c_str());
        // The slider's own host and its regions' hosts are all this service.
        for (const char* key : {"shumei.host", "shumei.sg.cdnHost", "shumei.sg.host", "shumei.global.cdnHost",
                                "shumei.global.host"})
            std::printf("setting %s=%s\n", key, server->baseUrl().c_str());
        std::printf("setting shumei.organization=%s\n", captchaOptions.organization.c_str());
        std::printf("setting share.pageBaseURL=%s\n", server->baseUrl().c_str());
        std::printf("setting wechat.host=%s\n", server->baseUrl().c_str());
        std::printf("setting wechat.installed=true\n");
        std::printf("setting carrierLogin.host=%s\n", server->baseUrl().c_str());
        std::printf("setting network.extraTrustedCertificates=%s\n", certificateFile.c_str());
        std::printf("account mobile=%s password=%s\n", testMobile, password->c_str());
        std::fflush(stdout);
    }

    int received = 0;
    sigwait(&signals, &received);
    server->stop();
    return 0;
}
