#pragma once

#include <optional>
#include <string>

namespace UIKit {

// The system-wide place for copied items; only text is kept. Main thread only.
class UIPasteboard {
  public:
    static UIPasteboard& general();

    const std::optional<std::string>& string() const { return string_; }
    void setString(std::string text);
    // Counts every change of the contents.
    int changeCount() const { return changeCount_; }

  private:
    std::optional<std::string> string_;
    int changeCount_ = 0;
};

}  // namespace UIKit
