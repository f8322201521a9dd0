#pragma once

#include "src/app/Settings/DynamicSettingReader.hpp"
#include "src/app/Settings/LazySettingReader.hpp"
#include "src/app/Settings/PowFunction.hpp"
#include "src/app/Settings/SearchStateTrigger.hpp"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// One reader per remote setting, on the shared store, created on first use (from any thread). Lazy
// readers keep their first read for the process; dynamic ones follow the store.
namespace AppSettings {

LazySettingReader<std::int64_t>& maxInputFiles();
LazySettingReader<std::string>& smPassCodeType();
LazySettingReader<std::vector<std::string>>& powHeaderPaths();
LazySettingReader<std::vector<std::string>>& authedPowFunctionNames();
LazySettingReader<double>& cameraCompressRatio();
LazySettingReader<double>& queryFilesTimeInterval();
LazySettingReader<double>& launchCleanSessionIntervalSeconds();
LazySettingReader<std::int64_t>& maxUploadFileSize();
LazySettingReader<bool>& shouldUseSmDeviceId();
LazySettingReader<bool>& enableGoogleSignInCaptcha();
LazySettingReader<std::string>& ruminexButtonSuffix();
LazySettingReader<bool>& hcaptchaEnabled();
LazySettingReader<bool>& deadLinkDetection();
LazySettingReader<bool>& showNewChatButtonAboveInput();
LazySettingReader<bool>& copyTextWithoutMarkdownSyntax();
LazySettingReader<bool>& selectTextWithoutMarkdownSyntax();
LazySettingReader<bool>& gcyEnabled();
LazySettingReader<bool>& iosNewInlineLatex();
LazySettingReader<bool>& oneTapLoginEnabled();
LazySettingReader<bool>& ignoreBluetoothInput();
LazySettingReader<bool>& preConfigureAudioSession();
LazySettingReader<bool>& useUIKitHeaderView();
LazySettingReader<bool>& windowControlUseEmptyView();
LazySettingReader<std::int64_t>& asrTimeoutMsBeforeFetchCache();
LazySettingReader<bool>& inputViewRequireVoiceGestureToFail();
// Its default is the deployment setting "supportCenter.defaultURL".
LazySettingReader<std::string>& supportCenterUrl();
LazySettingReader<std::uint64_t>& hifMaxRetryIntervalSecs();
LazySettingReader<double>& completionRequestTimeoutMs();
LazySettingReader<double>& editRequestTimeoutMs();
LazySettingReader<double>& regenerateRequestTimeoutMs();
LazySettingReader<double>& continueRequestTimeoutMs();
LazySettingReader<double>& resumeRequestTimeoutMs();
LazySettingReader<double>& autoResumeRequestTimeoutMs();
LazySettingReader<double>& autoResumeMaxTimeMs();
LazySettingReader<double>& autoResumeIntervalMs();
LazySettingReader<bool>& powPrefetch();
LazySettingReader<std::int64_t>& powPrefetchCount();
LazySettingReader<bool>& sessionPrefetch();
LazySettingReader<std::int64_t>& sessionPrefetchCount();

DynamicSettingReader<SearchStateTrigger>& searchStateTrigger();
DynamicSettingReader<bool>& allowFileWithSearch();
DynamicSettingReader<std::uint64_t>& normalHistoryAndFileTokenLimit();
DynamicSettingReader<std::uint64_t>& reasoningHistoryAndFileTokenLimit();
DynamicSettingReader<std::string>& searchStateOnLaunch();
DynamicSettingReader<std::string>& searchStateOnManuallyCreatedChat();
DynamicSettingReader<std::string>& searchStateOnAutomaticallyCreatedChat();
DynamicSettingReader<std::string>& searchStateOnLogin();

// The lazy reader of a Double setting by key, for the callers that name their setting by its key
// (the streamed requests' time-outs); none for another key.
LazySettingReader<double>* doubleReader(std::string_view key);

// The features whose requests need a signed-in answer: the texts of "authed_pow_functions" that name
// one, in order, repeats kept.
std::vector<PowFunction> authedPowFunctions();
// The slider captcha's mode for "sm_pass_code_type".
int passCodeCaptchaMode();
// The extensions that may be attached: "support_chat_file_exts" when it is a list of texts, else the
// built-in list; read once for the process.
const std::set<std::string>& supportChatFileExts();
// The built-in list, in order: the resource chat-file-extensions.txt, read once (one a line; lines
// that start with "#" are comments).
const std::vector<std::string>& builtInChatFileExts();

// Tests: the derived extension set read afresh on next use.
void resetDerivedForTesting();

}  // namespace AppSettings
