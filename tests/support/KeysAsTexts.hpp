#pragma once

#include "platform/foundation/Bundle.hpp"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace VtTest {

// While it lives, the main bundle's string tables are empty, so every localised text is its own key
// (a label shows "loginButton"): a test then checks the key a view chose, even where two keys have
// the same text. Every other resource stays where it was.
class KeysAsTexts {
  public:
    KeysAsTexts() : previous_(Foundation::Bundle::main().resourcePath()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "vt-keys-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a resources folder");
        folder_ = pattern;
        for (const auto& entry : std::filesystem::directory_iterator(previous_)) {
            if (entry.path().filename() == "strings") continue;
            std::filesystem::create_symlink(entry.path(), folder_ / entry.path().filename());
        }
        std::filesystem::create_directories(folder_ / "strings");
        for (const char* name : {"en", "zh-Hans"})
            std::ofstream(folder_ / "strings" / (std::string(name) + ".strings"));
        Foundation::Bundle::main().setResourcePath(folder_);
    }
    ~KeysAsTexts() {
        Foundation::Bundle::main().setResourcePath(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    KeysAsTexts(const KeysAsTexts&) = delete;
    KeysAsTexts& operator=(const KeysAsTexts&) = delete;

  private:
    std::filesystem::path previous_;
    std::filesystem::path folder_;
};

}  // namespace VtTest
