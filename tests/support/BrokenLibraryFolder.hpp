#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

namespace VtTest {

// A folder put first on the loader's path, holding a file under a library's soname that is not a
// library: a library the code loads at run time under that name then fails to load. A child started
// anew (a death test in the threadsafe style) reads the path and makes a folder of its own, which it
// removes itself (`remove`) before it exits. The folder goes, and the old path comes back, with the
// scope.
class BrokenLibraryFolder {
  public:
    BrokenLibraryFolder(const std::string& tag, const char* soname)
        : folder_(std::filesystem::temp_directory_path() / ("vt-no-" + tag + "-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ / soname) << "not a library\n";
        if (const char* before = std::getenv("LD_LIBRARY_PATH")) kept_ = before;
        ::setenv("LD_LIBRARY_PATH", folder_.c_str(), 1);
    }
    ~BrokenLibraryFolder() {
        if (kept_) {
            ::setenv("LD_LIBRARY_PATH", kept_->c_str(), 1);
        } else {
            ::unsetenv("LD_LIBRARY_PATH");
        }
        remove();
    }
    BrokenLibraryFolder(const BrokenLibraryFolder&) = delete;
    BrokenLibraryFolder& operator=(const BrokenLibraryFolder&) = delete;

    const std::filesystem::path& path() const { return folder_; }
    void remove() const {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

  private:
    std::filesystem::path folder_;
    std::optional<std::string> kept_;
};

}  // namespace VtTest
