#pragma once

#include "src/Pages/Session/SessionMessage/FileContainer/FileView.hpp"
#include "src/foundation/Themable.hpp"

// The fixed tile that stands for an attachment that cannot be previewed.
class UnpreviewableFileView : public FileView, public Themable {
  public:
    UnpreviewableFileView();
    std::string_view className() const override { return "VTUnpreviewableFileView"; }

    void themeDidChange() override;
};
