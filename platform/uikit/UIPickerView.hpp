#pragma once

#include "platform/uikit/UIView.hpp"

#include <memory>
#include <string>
#include <vector>

namespace UIKit {

class UILabel;
class UIPanGestureRecognizer;
class UIPickerView;
class UITapGestureRecognizer;

class UIPickerViewDataSource {
  public:
    virtual ~UIPickerViewDataSource() = default;
    virtual int numberOfComponents(UIPickerView& picker) = 0;
    virtual int numberOfRows(UIPickerView& picker, int component) = 0;
};

class UIPickerViewDelegate {
  public:
    virtual ~UIPickerViewDelegate() = default;
    virtual std::string titleForRow(UIPickerView& picker, int row, int component) = 0;
    virtual void didSelectRow(UIPickerView& /*picker*/, int /*row*/, int /*component*/) {}
};

// A wheel of rows per column with the selected row in a band across the middle. A tap on a row
// selects it; a vertical drag turns the column under the finger row by row. Selections made by the
// user reach the delegate; selectRow() from code does not. Main thread.
class UIPickerView : public UIView {
  public:
    static constexpr CGFloat rowHeight = 34;
    static constexpr CGFloat preferredHeight = 216;

    UIPickerView();
    static std::shared_ptr<UIPickerView> make();
    std::string_view className() const override { return "UIPickerView"; }

    std::weak_ptr<UIPickerViewDataSource> dataSource;
    std::weak_ptr<UIPickerViewDelegate> delegate;

    int numberOfComponents() const { return static_cast<int>(selected_.size()); }
    int selectedRow(int component) const;
    void selectRow(int row, int component, bool animated);
    void reloadAllComponents();

    // The label drawn for a row, when it is on screen.
    std::shared_ptr<UILabel> labelForRow(int row, int component) const;
    // The column's frame in the picker's coordinates.
    CGRect frameOfComponent(int component) const;

    CGSize intrinsicContentSize() const override { return {UIViewNoIntrinsicMetric, preferredHeight}; }
    void layoutSubviews() override;

  protected:
    // The band and the gestures; make() calls it, and so must the make of a subclass.
    void prepare();

  private:
    struct Column {
        std::shared_ptr<UIView> view;
        std::vector<std::pair<int, std::shared_ptr<UILabel>>> labels;
    };
    int rowCount(int component);
    void userSelect(int row, int component);
    void rebuildLabels();
    void handleTap(UITapGestureRecognizer& recognizer);
    void handlePan(UIPanGestureRecognizer& recognizer);
    int componentAt(CGPoint point) const;

    std::vector<int> selected_;
    std::vector<Column> columns_;
    std::shared_ptr<UIView> band_;
    int panComponent_ = -1;
    int panStartRow_ = 0;
};

}  // namespace UIKit
