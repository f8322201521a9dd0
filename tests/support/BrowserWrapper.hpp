#pragma once

// A shell script installed as the app's browser for its lifetime: `before` runs first, with NOTES
// standing for a folder it may write in (and make pipes in), then the real browser with the app's
// arguments and `redirections` (of its descriptors). The script lives where the browser's user (an
// unprivileged one when the tests run as root) reaches it, which the build folder need not be.

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/foundation/Settings.hpp"
#include "platform/webkit/detail/Browser.hpp"
#include "platform/webkit/detail/ChromiumProcess.hpp"

namespace VtTest {

class BrowserWrapper {
  public:
    explicit BrowserWrapper(const std::string& before, const std::string& redirections = {}) {
        const auto real =
            WebKit::detail::ChromiumProcess::resolveExecutable(WebKit::detail::Browser::executable());
        if (!real) throw std::runtime_error("no browser to wrap");
        std::string made = (std::filesystem::temp_directory_path() / "vantorel-wrapper-XXXXXX").string();
        if (!::mkdtemp(made.data())) throw std::runtime_error("no folder for the wrapper");
        folder_ = made;
        std::filesystem::create_directories(notes());
        ::chmod(folder_.c_str(), 0755);
        ::chmod(notes().c_str(), 0777);
        const auto program = folder_ / "browser";
        {
            std::ofstream out(program);
            out << "#!/bin/sh\nNOTES='" << notes().string() << "'\n"
                << before << "\nexec '" << real->string() << "' \"$@\"" << (redirections.empty() ? "" : " ")
                << redirections << "\n";
        }
        ::chmod(program.c_str(), 0755);
        Foundation::Settings::shared().set(WebKit::detail::Browser::executableSettingKey, program.string());
    }
    ~BrowserWrapper() {
        Foundation::Settings::shared().set(WebKit::detail::Browser::executableSettingKey, std::nullopt);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    BrowserWrapper(const BrowserWrapper&) = delete;
    BrowserWrapper& operator=(const BrowserWrapper&) = delete;

    std::filesystem::path notes() const { return folder_ / "notes"; }

  private:
    std::filesystem::path folder_;
};

}  // namespace VtTest
