#include "src/app/Settings/AppSettings.hpp"

#include "platform/foundation/Settings.hpp"
#include "src/network/HttpHooks.hpp"

#include <atomic>
#include <memory>
#include <mutex>

namespace AppSettings {

namespace {

const std::vector<std::string>& defaultPowHeaderPaths() {
    return HttpHooks::defaultPowHeaderPaths();
}

}  // namespace

LazySettingReader<std::int64_t>& maxInputFiles() {
    static LazySettingReader<std::int64_t> reader(RemoteSettingsManager::shared(), "max_input_files", 50);
    return reader;
}
LazySettingReader<std::string>& smPassCodeType() {
    static LazySettingReader<std::string> reader(RemoteSettingsManager::shared(), "sm_pass_code_type",
                                                 "spatial_select");
    return reader;
}
LazySettingReader<std::vector<std::string>>& powHeaderPaths() {
    static LazySettingReader<std::vector<std::string>> reader(RemoteSettingsManager::shared(),
                                                              "pow_header_paths", defaultPowHeaderPaths());
    return reader;
}
LazySettingReader<std::vector<std::string>>& authedPowFunctionNames() {
    static LazySettingReader<std::vector<std::string>> reader(
        RemoteSettingsManager::shared(), "authed_pow_functions",
        std::vector<std::string>{"search", "ruminex", "file", "completion"});
    return reader;
}
LazySettingReader<double>& cameraCompressRatio() {
    static LazySettingReader<double> reader(RemoteSettingsManager::shared(), "camera_compress_ratio", 0.8);
    return reader;
}
LazySettingReader<double>& queryFilesTimeInterval() {
    static LazySettingReader<double> reader(RemoteSettingsManager::shared(), "query_files_time_interval",
                                            1000);
    return reader;
}
LazySettingReader<double>& launchCleanSessionIntervalSeconds() {
    static LazySettingReader<double> reader(RemoteSettingsManager::shared(),
                                            "launch_clean_session_interval_seconds", 21600);
    return reader;
}
LazySettingReader<std::int64_t>& maxUploadFileSize() {
    static LazySettingReader<std::int64_t> reader(RemoteSettingsManager::shared(), "max_upload_file_size",
                                                  104857600);
    return reader;
}
LazySettingReader<bool>& shouldUseSmDeviceId() {
    static LazySettingReader<bool> reader(RemoteSettingsManager::shared(), "should_use_sm_device_id", true);
    return reader;
}
LazySettingReader<bool>& enableGoogleSignInCaptcha() {
    static LazySettingReader<bool> reader(RemoteSettingsManager::shared(), "enable_google_sign_in_captcha",
                                          true);
    return reader;
}
LazySettingReader<std::string>& ruminexButtonSuffix() {
    static LazySettingReader<std::string> reader(RemoteSettingsManager::shared(), "ruminex_button_suffix",
                                                 "");
    return reader;
}
LazySettingReader<bool>& hcaptchaEnabled() {
    static LazySettingReader<bool> reader(RemoteSettingsManager::shared(), "hcaptcha_enabled", true);
    return reader;
}
LazySettingReader<bool>& deadLinkDetection() {
    static LazySettingReader<bool> reader(RemoteSettingsManager::shared(), "dead_link_detection", false);
    return reader;
}
LazySettingReader<bool>& showNewChatButtonAboveInput() {
    static LazySettingReader<bool> reader(RemoteSettingsManager::shared(), "show_new_chat_button_above_input",
                                          false);
    return reader;
}
LazySettingReader<bool>& copyTextWithoutMarkdownSyntax() {
    static LazySettingReader<bool> reader(RemoteSettingsManager::shared(),
                                          "copy_text_without_markdown_syntax", true);
    return reader;
}
LazySettingReader<bool>& selectTextWithoutMarkdownSyntax() {
    static LazySettingReader<bool> reader(RemoteSettingsManager::shared(),
                                          "select_text_without_markdown_syntax", true);
    return reader;
}
LazySettingReader<bool>& gcyEnabled() {
    static LazySettingReader<bool> reader(RemoteSettingsManager::shared(), "gcy_enabled", true);
    return reader;
}
LazySettingReader<bool>& iosNewInlineLatex() {
    static LazySettingReader<bool> reader(RemoteSettingsManager::shared(), "ios_new_inline_latex", false);
    return reader;
}
LazySettingReader<bool>& oneTapLoginEnabled() {
    static LazySettingReader<bool> reader(RemoteSettingsManager::shared(), "one_tap_login_enabled", true);
    return reader;
}
LazySettingReader<bool>& ignoreBluetoothInput() {
    static LazySettingReader<bool> reader(RemoteSettingsManager::shared(), "ignore_bluetooth_input", true);
    return reader;
}
LazySettingReader<bool>& preConfigureAudioSession() {
    static LazySettingReader<bool> reader(RemoteSettingsManager::shared(), "pre_configure_audio_session",
                                          true);
    return reader;
}
LazySettingReader<bool>& useUIKitHeaderView() {
    static LazySettingReader<bool> reader(RemoteSettingsManager::shared(), "use_uikit_header_view", true);
    return reader;
}
LazySettingReader<bool>& windowControlUseEmptyView() {
    static LazySettingReader<bool> reader(RemoteSettingsManager::shared(),
                                          "window_control_use_empty_swiftui_view", true);
    return reader;
}
LazySettingReader<std::int64_t>& asrTimeoutMsBeforeFetchCache() {
    static LazySettingReader<std::int64_t> reader(RemoteSettingsManager::shared(),
                                                  "asr_timeout_ms_before_fetch_cache", 3000);
    return reader;
}
LazySettingReader<bool>& inputViewRequireVoiceGestureToFail() {
    static LazySettingReader<bool> reader(RemoteSettingsManager::shared(),
                                          "input_view_require_voice_gesture_to_fail", true);
    return reader;
}
LazySettingReader<std::string>& supportCenterUrl() {
    static LazySettingReader<std::string> reader(
        RemoteSettingsManager::shared(), "support_center_url",
        Foundation::Settings::shared().string("supportCenter.defaultURL", ""));
    return reader;
}
LazySettingReader<std::uint64_t>& hifMaxRetryIntervalSecs() {
    static LazySettingReader<std::uint64_t> reader(RemoteSettingsManager::shared(),
                                                   "hif_max_retry_interval_secs", 600);
    return reader;
}
LazySettingReader<double>& completionRequestTimeoutMs() {
    static LazySettingReader<double> reader(RemoteSettingsManager::shared(), "completion_request_timeout_ms",
                                            60000);
    return reader;
}
LazySettingReader<double>& editRequestTimeoutMs() {
    static LazySettingReader<double> reader(RemoteSettingsManager::shared(), "edit_request_timeout_ms",
                                            60000);
    return reader;
}
LazySettingReader<double>& regenerateRequestTimeoutMs() {
    static LazySettingReader<double> reader(RemoteSettingsManager::shared(), "regenerate_request_timeout_ms",
                                            60000);
    return reader;
}
LazySettingReader<double>& continueRequestTimeoutMs() {
    static LazySettingReader<double> reader(RemoteSettingsManager::shared(), "continue_request_timeout_ms",
                                            60000);
    return reader;
}
LazySettingReader<double>& resumeRequestTimeoutMs() {
    static LazySettingReader<double> reader(RemoteSettingsManager::shared(), "resume_request_timeout_ms",
                                            60000);
    return reader;
}
LazySettingReader<double>& autoResumeRequestTimeoutMs() {
    static LazySettingReader<double> reader(RemoteSettingsManager::shared(), "auto_resume_request_timeout_ms",
                                            3000);
    return reader;
}
LazySettingReader<double>& autoResumeMaxTimeMs() {
    static LazySettingReader<double> reader(RemoteSettingsManager::shared(), "auto_resume_max_time_ms", 5000);
    return reader;
}
LazySettingReader<double>& autoResumeIntervalMs() {
    static LazySettingReader<double> reader(RemoteSettingsManager::shared(), "auto_resume_interval_ms", 1000);
    return reader;
}
LazySettingReader<bool>& powPrefetch() {
    static LazySettingReader<bool> reader(RemoteSettingsManager::shared(), "pow_prefetch", false);
    return reader;
}
LazySettingReader<std::int64_t>& powPrefetchCount() {
    static LazySettingReader<std::int64_t> reader(RemoteSettingsManager::shared(), "pow_prefetch_count", 1);
    return reader;
}
LazySettingReader<bool>& sessionPrefetch() {
    static LazySettingReader<bool> reader(RemoteSettingsManager::shared(), "session_prefetch", false);
    return reader;
}
LazySettingReader<std::int64_t>& sessionPrefetchCount() {
    static LazySettingReader<std::int64_t> reader(RemoteSettingsManager::shared(), "session_prefetch_count",
                                                  1);
    return reader;
}

DynamicSettingReader<SearchStateTrigger>& searchStateTrigger() {
    static DynamicSettingReader<SearchStateTrigger> reader(RemoteSettingsManager::shared(),
                                                           "search_state_trigger", SearchStateTrigger{});
    return reader;
}
DynamicSettingReader<bool>& allowFileWithSearch() {
    static DynamicSettingReader<bool> reader(RemoteSettingsManager::shared(), "allow_file_with_search",
                                             false);
    return reader;
}
DynamicSettingReader<std::uint64_t>& normalHistoryAndFileTokenLimit() {
    static DynamicSettingReader<std::uint64_t> reader(RemoteSettingsManager::shared(),
                                                      "normal_history_and_file_token_limit", 61440);
    return reader;
}
DynamicSettingReader<std::uint64_t>& z4HistoryAndFileTokenLimit() {
    static DynamicSettingReader<std::uint64_t> reader(RemoteSettingsManager::shared(),
                                                      "z4_history_and_file_token_limit", 61440);
    return reader;
}
DynamicSettingReader<std::string>& searchStateOnLaunch() {
    static DynamicSettingReader<std::string> reader(RemoteSettingsManager::shared(), "search_state_on_launch",
                                                    "keep");
    return reader;
}
DynamicSettingReader<std::string>& searchStateOnManuallyCreatedChat() {
    static DynamicSettingReader<std::string> reader(RemoteSettingsManager::shared(),
                                                    "search_state_on_manually_created_chat", "keep");
    return reader;
}
DynamicSettingReader<std::string>& searchStateOnAutomaticallyCreatedChat() {
    static DynamicSettingReader<std::string> reader(RemoteSettingsManager::shared(),
                                                    "search_state_on_automatically_created_chat", "keep");
    return reader;
}
DynamicSettingReader<std::string>& searchStateOnLogin() {
    static DynamicSettingReader<std::string> reader(RemoteSettingsManager::shared(), "search_state_on_login",
                                                    "keep");
    return reader;
}

LazySettingReader<double>* doubleReader(std::string_view key) {
    for (auto* reader :
         {&completionRequestTimeoutMs(), &editRequestTimeoutMs(), &regenerateRequestTimeoutMs(),
          &continueRequestTimeoutMs(), &resumeRequestTimeoutMs(), &autoResumeRequestTimeoutMs(),
          &autoResumeMaxTimeMs(), &autoResumeIntervalMs(), &cameraCompressRatio(), &queryFilesTimeInterval(),
          &launchCleanSessionIntervalSeconds()}) {
        if (reader->key() == key) return reader;
    }
    return nullptr;
}

std::vector<PowFunction> authedPowFunctions() {
    std::vector<PowFunction> functions;
    for (const auto& name : authedPowFunctionNames().value()) {
        if (const auto function = PowFunctions::fromRaw(name)) functions.push_back(*function);
    }
    return functions;
}

int passCodeCaptchaMode() {
    const auto& text = smPassCodeType().value();
    if (text == "slide") return 0;
    if (text == "select") return 1;
    if (text == "icon_select") return 4;
    if (text == "spatial_select") return 5;
    if (text == "seq_select") return 3;
    return 5;
}

namespace {

struct ChatFileExtsCache {
    std::mutex mutex;
    std::atomic<const std::set<std::string>*> ready{nullptr};
    std::unique_ptr<const std::set<std::string>> value;
};

ChatFileExtsCache& chatFileExtsCache() {
    static ChatFileExtsCache cache;
    return cache;
}

}  // namespace

const std::set<std::string>& supportChatFileExts() {
    auto& cache = chatFileExtsCache();
    if (const auto* ready = cache.ready.load(std::memory_order_acquire)) return *ready;
    const std::lock_guard lock(cache.mutex);
    if (const auto* ready = cache.ready.load(std::memory_order_relaxed)) return *ready;
    const auto values = RemoteSettingsManager::shared().abValues();
    const auto found = values->find("support_chat_file_exts");
    std::optional<std::vector<std::string>> listed;
    if (found != values->end())
        listed = SettingValue::Reading<std::vector<std::string>>::exact(found->second);
    std::set<std::string> extensions;
    if (listed) {
        extensions.insert(listed->begin(), listed->end());
    } else {
        for (const auto extension : builtInChatFileExts()) extensions.emplace(extension);
    }
    cache.value = std::make_unique<const std::set<std::string>>(std::move(extensions));
    cache.ready.store(cache.value.get(), std::memory_order_release);
    return *cache.value;
}

void resetDerivedForTesting() {
    auto& cache = chatFileExtsCache();
    const std::lock_guard lock(cache.mutex);
    cache.ready.store(nullptr, std::memory_order_release);
    // The old set is kept until the next read replaces it, so a reference handed out stays valid
    // until then.
}

const std::vector<std::string_view>& builtInChatFileExts() {
    static const std::vector<std::string_view> extensions{"pdf",
                                                          "png",
                                                          "jpg",
                                                          "jpeg",
                                                          "svg",
                                                          "svgz",
                                                          "bmp",
                                                          "gif",
                                                          "webp",
                                                          "ico",
                                                          "xbm",
                                                          "dib",
                                                          "pjp",
                                                          "tif",
                                                          "pjpeg",
                                                          "avif",
                                                          "apng",
                                                          "tiff",
                                                          "jfif",
                                                          "txt",
                                                          "md",
                                                          "csv",
                                                          "tsv",
                                                          "html",
                                                          "json",
                                                          "log",
                                                          "dot",
                                                          "go",
                                                          "h",
                                                          "c",
                                                          "cpp",
                                                          "cxx",
                                                          "cc",
                                                          "cs",
                                                          "java",
                                                          "js",
                                                          "css",
                                                          "jsp",
                                                          "php",
                                                          "py",
                                                          "py3",
                                                          "asp",
                                                          "yaml",
                                                          "yml",
                                                          "ini",
                                                          "conf",
                                                          "ts",
                                                          "tsx",
                                                          "doc",
                                                          "docx",
                                                          "ppt",
                                                          "pptx",
                                                          "xls",
                                                          "xlsx",
                                                          "abap",
                                                          "asc",
                                                          "ash",
                                                          "ampl",
                                                          "mod",
                                                          "g4",
                                                          "apib",
                                                          "apl",
                                                          "dyalog",
                                                          "asax",
                                                          "ascx",
                                                          "ashx",
                                                          "asmx",
                                                          "aspx",
                                                          "axd",
                                                          "dats",
                                                          "hats",
                                                          "sats",
                                                          "as",
                                                          "adb",
                                                          "ada",
                                                          "ads",
                                                          "agda",
                                                          "als",
                                                          "apacheconf",
                                                          "vhost",
                                                          "cls",
                                                          "applescript",
                                                          "scpt",
                                                          "arc",
                                                          "ino",
                                                          "asciidoc",
                                                          "adoc",
                                                          "aj",
                                                          "asm",
                                                          "a51",
                                                          "inc",
                                                          "nasm",
                                                          "aug",
                                                          "ahk",
                                                          "ahkl",
                                                          "au3",
                                                          "awk",
                                                          "auk",
                                                          "gawk",
                                                          "mawk",
                                                          "nawk",
                                                          "bat",
                                                          "cmd",
                                                          "befunge",
                                                          "bison",
                                                          "bb",
                                                          "decls",
                                                          "bmx",
                                                          "bsv",
                                                          "boo",
                                                          "b",
                                                          "bf",
                                                          "brs",
                                                          "bro",
                                                          "cats",
                                                          "idc",
                                                          "w",
                                                          "cake",
                                                          "cshtml",
                                                          "csx",
                                                          "c++",
                                                          "cp",
                                                          "h++",
                                                          "hh",
                                                          "hpp",
                                                          "hxx",
                                                          "inl",
                                                          "ipp",
                                                          "tcc",
                                                          "tpp",
                                                          "c-objdump",
                                                          "chs",
                                                          "clp",
                                                          "cmake",
                                                          "in",
                                                          "cob",
                                                          "cbl",
                                                          "ccp",
                                                          "cobol",
                                                          "cpy",
                                                          "capnp",
                                                          "mss",
                                                          "ceylon",
                                                          "chpl",
                                                          "ch",
                                                          "ck",
                                                          "cirru",
                                                          "clw",
                                                          "icl",
                                                          "dcl",
                                                          "click",
                                                          "clj",
                                                          "boot",
                                                          "cl2",
                                                          "cljc",
                                                          "cljs",
                                                          "hl",
                                                          "cljscm",
                                                          "cljx",
                                                          "hic",
                                                          "coffee",
                                                          "_coffee",
                                                          "cjsx",
                                                          "cson",
                                                          "iced",
                                                          "cfm",
                                                          "cfml",
                                                          "cfc",
                                                          "lisp",
                                                          "asd",
                                                          "cl",
                                                          "l",
                                                          "lsp",
                                                          "ny",
                                                          "podsl",
                                                          "sexp",
                                                          "cps",
                                                          "coq",
                                                          "v",
                                                          "cppobjdump",
                                                          "c++-objdump",
                                                          "c++objdump",
                                                          "cpp-objdump",
                                                          "cxx-objdump",
                                                          "creole",
                                                          "cr",
                                                          "feature",
                                                          "cu",
                                                          "cuh",
                                                          "cy",
                                                          "pyx",
                                                          "pxd",
                                                          "pxi",
                                                          "d",
                                                          "di",
                                                          "d-objdump",
                                                          "com",
                                                          "dm",
                                                          "zone",
                                                          "arpa",
                                                          "darcspatch",
                                                          "dpatch",
                                                          "dart",
                                                          "diff",
                                                          "patch",
                                                          "dockerfile",
                                                          "djs",
                                                          "dylan",
                                                          "dyl",
                                                          "intr",
                                                          "lid",
                                                          "E",
                                                          "ecl",
                                                          "eclxml",
                                                          "sch",
                                                          "brd",
                                                          "epj",
                                                          "e",
                                                          "ex",
                                                          "exs",
                                                          "elm",
                                                          "el",
                                                          "emacs",
                                                          "desktop",
                                                          "em",
                                                          "emberscript",
                                                          "erl",
                                                          "es",
                                                          "escript",
                                                          "hrl",
                                                          "xrl",
                                                          "yrl",
                                                          "fs",
                                                          "fsi",
                                                          "fsx",
                                                          "fx",
                                                          "flux",
                                                          "f90",
                                                          "f",
                                                          "f03",
                                                          "f08",
                                                          "f77",
                                                          "f95",
                                                          "for",
                                                          "fpp",
                                                          "factor",
                                                          "fy",
                                                          "fancypack",
                                                          "fan",
                                                          "fth",
                                                          "4th",
                                                          "forth",
                                                          "fr",
                                                          "frt",
                                                          "ftl",
                                                          "g",
                                                          "gco",
                                                          "gcode",
                                                          "gms",
                                                          "gap",
                                                          "gd",
                                                          "gi",
                                                          "tst",
                                                          "s",
                                                          "ms",
                                                          "glsl",
                                                          "fp",
                                                          "frag",
                                                          "frg",
                                                          "fsh",
                                                          "fshader",
                                                          "geo",
                                                          "geom",
                                                          "glslv",
                                                          "gshader",
                                                          "shader",
                                                          "vert",
                                                          "vrx",
                                                          "vsh",
                                                          "vshader",
                                                          "gml",
                                                          "kid",
                                                          "ebuild",
                                                          "eclass",
                                                          "po",
                                                          "pot",
                                                          "glf",
                                                          "gp",
                                                          "gnu",
                                                          "gnuplot",
                                                          "plot",
                                                          "plt",
                                                          "golo",
                                                          "gs",
                                                          "gst",
                                                          "gsx",
                                                          "vark",
                                                          "grace",
                                                          "gradle",
                                                          "gf",
                                                          "graphql",
                                                          "gv",
                                                          "man",
                                                          "1in",
                                                          "1m",
                                                          "1x",
                                                          "3in",
                                                          "3m",
                                                          "3qt",
                                                          "3x",
                                                          "me",
                                                          "n",
                                                          "rno",
                                                          "roff",
                                                          "groovy",
                                                          "grt",
                                                          "gtpl",
                                                          "gvy",
                                                          "gsp",
                                                          "hcl",
                                                          "tf",
                                                          "hlsl",
                                                          "fxh",
                                                          "hlsli",
                                                          "htm",
                                                          "st",
                                                          "xht",
                                                          "xhtml",
                                                          "mustache",
                                                          "jinja",
                                                          "eex",
                                                          "erb",
                                                          "deface",
                                                          "phtml",
                                                          "http",
                                                          "haml",
                                                          "handlebars",
                                                          "hbs",
                                                          "hb",
                                                          "hs",
                                                          "hsc",
                                                          "hx",
                                                          "hxsl",
                                                          "hy",
                                                          "pro",
                                                          "dlm",
                                                          "ipf",
                                                          "cfg",
                                                          "prefs",
                                                          "properties",
                                                          "irclog",
                                                          "weechatlog",
                                                          "idr",
                                                          "lidr",
                                                          "ni",
                                                          "i7x",
                                                          "iss",
                                                          "io",
                                                          "ik",
                                                          "thy",
                                                          "ijs",
                                                          "flex",
                                                          "jflex",
                                                          "geojson",
                                                          "lock",
                                                          "topojson",
                                                          "json5",
                                                          "jsonld",
                                                          "jq",
                                                          "jsx",
                                                          "jade",
                                                          "j",
                                                          "_js",
                                                          "bones",
                                                          "es6",
                                                          "jake",
                                                          "jsb",
                                                          "jscad",
                                                          "jsfl",
                                                          "jsm",
                                                          "jss",
                                                          "njs",
                                                          "pac",
                                                          "sjs",
                                                          "ssjs",
                                                          "sublime-build",
                                                          "sublime-commands",
                                                          "sublime-completions",
                                                          "sublime-keymap",
                                                          "sublime-macro",
                                                          "sublime-menu",
                                                          "sublime-mousemap",
                                                          "sublime-project",
                                                          "sublime-settings",
                                                          "sublime-theme",
                                                          "sublime-workspace",
                                                          "sublime_metrics",
                                                          "sublime_session",
                                                          "xsjs",
                                                          "xsjslib",
                                                          "jl",
                                                          "ipynb",
                                                          "krl",
                                                          "kicad_pcb",
                                                          "kit",
                                                          "kt",
                                                          "ktm",
                                                          "kts",
                                                          "lfe",
                                                          "ll",
                                                          "lol",
                                                          "lsl",
                                                          "lslp",
                                                          "lvproj",
                                                          "lasso",
                                                          "las",
                                                          "lasso8",
                                                          "lasso9",
                                                          "ldml",
                                                          "latte",
                                                          "lean",
                                                          "hlean",
                                                          "less",
                                                          "lex",
                                                          "ly",
                                                          "ily",
                                                          "m",
                                                          "ld",
                                                          "lds",
                                                          "liquid",
                                                          "lagda",
                                                          "litcoffee",
                                                          "lhs",
                                                          "ls",
                                                          "_ls",
                                                          "xm",
                                                          "x",
                                                          "xi",
                                                          "lgt",
                                                          "logtalk",
                                                          "lookml",
                                                          "lua",
                                                          "fcgi",
                                                          "nse",
                                                          "pd_lua",
                                                          "rbxs",
                                                          "wlua",
                                                          "mumps",
                                                          "m4",
                                                          "mcr",
                                                          "mtml",
                                                          "muf",
                                                          "mak",
                                                          "mk",
                                                          "mkfile",
                                                          "mako",
                                                          "mao",
                                                          "markdown",
                                                          "mkd",
                                                          "mkdn",
                                                          "mkdown",
                                                          "ron",
                                                          "mask",
                                                          "mathematica",
                                                          "cdf",
                                                          "ma",
                                                          "map",
                                                          "mt",
                                                          "nb",
                                                          "nbp",
                                                          "wl",
                                                          "wlt",
                                                          "matlab",
                                                          "maxpat",
                                                          "maxhelp",
                                                          "maxproj",
                                                          "mxt",
                                                          "pat",
                                                          "mediawiki",
                                                          "wiki",
                                                          "moo",
                                                          "metal",
                                                          "minid",
                                                          "druby",
                                                          "duby",
                                                          "mir",
                                                          "mirah",
                                                          "mo",
                                                          "mms",
                                                          "mmk",
                                                          "monkey",
                                                          "moon",
                                                          "myt",
                                                          "ncl",
                                                          "nl",
                                                          "nsi",
                                                          "nsh",
                                                          "axs",
                                                          "axi",
                                                          "nlogo",
                                                          "nginxconf",
                                                          "nim",
                                                          "nimrod",
                                                          "ninja",
                                                          "nit",
                                                          "nix",
                                                          "nu",
                                                          "numpy",
                                                          "numpyw",
                                                          "numsc",
                                                          "ml",
                                                          "eliom",
                                                          "eliomi",
                                                          "ml4",
                                                          "mli",
                                                          "mll",
                                                          "mly",
                                                          "objdump",
                                                          "mm",
                                                          "sj",
                                                          "omgrofl",
                                                          "opa",
                                                          "opal",
                                                          "opencl",
                                                          "p",
                                                          "scad",
                                                          "org",
                                                          "ox",
                                                          "oxh",
                                                          "oxo",
                                                          "oxygene",
                                                          "oz",
                                                          "pwn",
                                                          "aw",
                                                          "ctp",
                                                          "php3",
                                                          "php4",
                                                          "php5",
                                                          "php6",
                                                          "php7",
                                                          "php8",
                                                          "phps",
                                                          "phpt",
                                                          "pls",
                                                          "pck",
                                                          "pkb",
                                                          "pks",
                                                          "plb",
                                                          "plsql",
                                                          "sql",
                                                          "pov",
                                                          "pan",
                                                          "psc",
                                                          "parrot",
                                                          "pasm",
                                                          "pir",
                                                          "pas",
                                                          "dfm",
                                                          "dpr",
                                                          "lpr",
                                                          "pp",
                                                          "pl",
                                                          "al",
                                                          "cgi",
                                                          "perl",
                                                          "ph",
                                                          "plx",
                                                          "pm",
                                                          "pod",
                                                          "psgi",
                                                          "t",
                                                          "6pl",
                                                          "6pm",
                                                          "nqp",
                                                          "p6",
                                                          "p6l",
                                                          "p6m",
                                                          "pl6",
                                                          "pm6",
                                                          "pkl",
                                                          "pig",
                                                          "pike",
                                                          "pmod",
                                                          "pogo",
                                                          "pony",
                                                          "ps",
                                                          "eps",
                                                          "ps1",
                                                          "psd1",
                                                          "psm1",
                                                          "pde",
                                                          "prolog",
                                                          "yap",
                                                          "spin",
                                                          "proto",
                                                          "pub",
                                                          "pd",
                                                          "pb",
                                                          "pbi",
                                                          "purs",
                                                          "bzl",
                                                          "gyp",
                                                          "lmi",
                                                          "pyde",
                                                          "pyi",
                                                          "pyp",
                                                          "pyt",
                                                          "pyw",
                                                          "rpy",
                                                          "tac",
                                                          "wsgi",
                                                          "xpy",
                                                          "pytb",
                                                          "qml",
                                                          "qbs",
                                                          "pri",
                                                          "r",
                                                          "rd",
                                                          "rsx",
                                                          "raml",
                                                          "rdoc",
                                                          "rbbas",
                                                          "rbfrm",
                                                          "rbmnu",
                                                          "rbres",
                                                          "rbtbar",
                                                          "rbuistate",
                                                          "rhtml",
                                                          "rmd",
                                                          "rkt",
                                                          "rktd",
                                                          "rktl",
                                                          "scrbl",
                                                          "rl",
                                                          "raw",
                                                          "reb",
                                                          "r2",
                                                          "r3",
                                                          "rebol",
                                                          "red",
                                                          "reds",
                                                          "cw",
                                                          "rs",
                                                          "rsh",
                                                          "robot",
                                                          "rg",
                                                          "rb",
                                                          "builder",
                                                          "gemspec",
                                                          "god",
                                                          "irbrc",
                                                          "jbuilder",
                                                          "mspec",
                                                          "pluginspec",
                                                          "podspec",
                                                          "rabl",
                                                          "rake",
                                                          "rbuild",
                                                          "rbw",
                                                          "rbx",
                                                          "ru",
                                                          "ruby",
                                                          "thor",
                                                          "watchr",
                                                          "sas",
                                                          "scss",
                                                          "smt2",
                                                          "smt",
                                                          "sparql",
                                                          "rq",
                                                          "sqf",
                                                          "hqf",
                                                          "cql",
                                                          "ddl",
                                                          "prc",
                                                          "tab",
                                                          "udf",
                                                          "viw",
                                                          "db2",
                                                          "ston",
                                                          "sage",
                                                          "sagews",
                                                          "sls",
                                                          "sass",
                                                          "scala",
                                                          "sbt",
                                                          "sc",
                                                          "scaml",
                                                          "scm",
                                                          "sld",
                                                          "sps",
                                                          "ss",
                                                          "sci",
                                                          "sce",
                                                          "self",
                                                          "sh",
                                                          "bash",
                                                          "bats",
                                                          "command",
                                                          "ksh",
                                                          "tmux",
                                                          "tool",
                                                          "zsh",
                                                          "sh-session",
                                                          "shen",
                                                          "sl",
                                                          "slim",
                                                          "smali",
                                                          "tpl",
                                                          "sp",
                                                          "sma",
                                                          "nut",
                                                          "stan",
                                                          "ML",
                                                          "fun",
                                                          "sig",
                                                          "sml",
                                                          "do",
                                                          "ado",
                                                          "doh",
                                                          "ihlp",
                                                          "mata",
                                                          "matah",
                                                          "sthlp",
                                                          "styl",
                                                          "scd",
                                                          "swift",
                                                          "sv",
                                                          "svh",
                                                          "vh",
                                                          "toml",
                                                          "txl",
                                                          "tcl",
                                                          "adp",
                                                          "tm",
                                                          "tcsh",
                                                          "csh",
                                                          "tex",
                                                          "aux",
                                                          "bbx",
                                                          "bib",
                                                          "cbx",
                                                          "dtx",
                                                          "ins",
                                                          "lbx",
                                                          "ltx",
                                                          "mkii",
                                                          "mkiv",
                                                          "mkvi",
                                                          "sty",
                                                          "toc",
                                                          "tea",
                                                          "no",
                                                          "textile",
                                                          "thrift",
                                                          "tu",
                                                          "ttl",
                                                          "twig",
                                                          "upc",
                                                          "anim",
                                                          "asset",
                                                          "mat",
                                                          "meta",
                                                          "prefab",
                                                          "unity",
                                                          "uno",
                                                          "uc",
                                                          "ur",
                                                          "urs",
                                                          "vcl",
                                                          "vhdl",
                                                          "vhd",
                                                          "vhf",
                                                          "vhi",
                                                          "vho",
                                                          "vhs",
                                                          "vht",
                                                          "vhw",
                                                          "vala",
                                                          "vapi",
                                                          "veo",
                                                          "vim",
                                                          "vb",
                                                          "bas",
                                                          "frm",
                                                          "frx",
                                                          "vba",
                                                          "vbhtml",
                                                          "vbs",
                                                          "volt",
                                                          "vue",
                                                          "owl",
                                                          "webidl",
                                                          "x10",
                                                          "xc",
                                                          "xml",
                                                          "ant",
                                                          "axml",
                                                          "ccxml",
                                                          "clixml",
                                                          "cproject",
                                                          "csl",
                                                          "csproj",
                                                          "ct",
                                                          "dita",
                                                          "ditamap",
                                                          "ditaval",
                                                          "config",
                                                          "dotsettings",
                                                          "filters",
                                                          "fsproj",
                                                          "fxml",
                                                          "glade",
                                                          "grxml",
                                                          "iml",
                                                          "ivy",
                                                          "jelly",
                                                          "jsproj",
                                                          "kml",
                                                          "launch",
                                                          "mdpolicy",
                                                          "mxml",
                                                          "nproj",
                                                          "nuspec",
                                                          "odd",
                                                          "osm",
                                                          "plist",
                                                          "props",
                                                          "ps1xml",
                                                          "psc1",
                                                          "pt",
                                                          "rdf",
                                                          "rss",
                                                          "scxml",
                                                          "srdf",
                                                          "storyboard",
                                                          "stTheme",
                                                          "sublime-snippet",
                                                          "targets",
                                                          "tmCommand",
                                                          "tml",
                                                          "tmLanguage",
                                                          "tmPreferences",
                                                          "tmSnippet",
                                                          "tmTheme",
                                                          "ui",
                                                          "urdf",
                                                          "ux",
                                                          "vbproj",
                                                          "vcxproj",
                                                          "vssettings",
                                                          "vxml",
                                                          "wsdl",
                                                          "wsf",
                                                          "wxi",
                                                          "wxl",
                                                          "wxs",
                                                          "x3d",
                                                          "xacro",
                                                          "xaml",
                                                          "xib",
                                                          "xlf",
                                                          "xliff",
                                                          "xmi",
                                                          "dist",
                                                          "xproj",
                                                          "xsd",
                                                          "xul",
                                                          "zcml",
                                                          "xsp-config",
                                                          "metadata",
                                                          "xpl",
                                                          "xproc",
                                                          "xquery",
                                                          "xq",
                                                          "xql",
                                                          "xqm",
                                                          "xqy",
                                                          "xs",
                                                          "xslt",
                                                          "xsl",
                                                          "xojo_code",
                                                          "xojo_menu",
                                                          "xojo_report",
                                                          "xojo_script",
                                                          "xojo_toolbar",
                                                          "xojo_window",
                                                          "xtend",
                                                          "reek",
                                                          "rviz",
                                                          "sublime-syntax",
                                                          "syntax",
                                                          "yang",
                                                          "y",
                                                          "yacc",
                                                          "yy",
                                                          "zep",
                                                          "zimpl",
                                                          "zmpl",
                                                          "zpl",
                                                          "ec",
                                                          "eh",
                                                          "edn",
                                                          "fish",
                                                          "mu",
                                                          "nc",
                                                          "ooc",
                                                          "rst",
                                                          "rest",
                                                          "wisp",
                                                          "prg",
                                                          "prw",
                                                          "gitignore",
                                                          "gitkeep",
                                                          "gitmodules",
                                                          "example",
                                                          "avifs",
                                                          "blp",
                                                          "bufr",
                                                          "bw",
                                                          "cur",
                                                          "dcx",
                                                          "dds",
                                                          "emf",
                                                          "fit",
                                                          "fits",
                                                          "flc",
                                                          "fli",
                                                          "ftc",
                                                          "ftu",
                                                          "gbr",
                                                          "grib",
                                                          "h5",
                                                          "hdf",
                                                          "hif",
                                                          "icb",
                                                          "icns",
                                                          "iim",
                                                          "im",
                                                          "j2c",
                                                          "j2k",
                                                          "jp2",
                                                          "jpc",
                                                          "jpe",
                                                          "jpf",
                                                          "jpx",
                                                          "mpeg",
                                                          "mpg",
                                                          "msp",
                                                          "pbm",
                                                          "pcd",
                                                          "pcx",
                                                          "pfm",
                                                          "pgm",
                                                          "pnm",
                                                          "ppm",
                                                          "psd",
                                                          "pxr",
                                                          "qoi",
                                                          "ras",
                                                          "rgb",
                                                          "rgba",
                                                          "sgi",
                                                          "tga",
                                                          "vda",
                                                          "vst",
                                                          "wmf",
                                                          "xpm",
                                                          "epub",
                                                          "mobi"};
    return extensions;
}

}  // namespace AppSettings
