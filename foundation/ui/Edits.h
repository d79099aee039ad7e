#pragma once
// Text input: the edit (and masked edit), the spin edit and the combo box.
#include <string>
#include <vector>

#include "ui/Buttons.h"
#include "ui/Timer.h"
#include "ui/WinControl.h"

namespace kv::ui {

enum TEditBorder { ebSunken, ebNone, ebFlat };

class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent* owner);

    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int n);                      // 0: no limit
    wchar_t PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(wchar_t ch);             // 0: plain text
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v);
    TEditBorder Border() const { return border_; }
    void SetBorder(TEditBorder b);                // ebFlat: one line in FlatBorderColor
    void SetFlatBorderColor(TColor c);
    void SetFocusedColor(TColor c) { focusedColor_ = c; Invalidate(); }   // clNone: Color
    void SelectAll();

    TNotifyEvent OnChange;
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void Invalidate() override;

protected:
    void CreateParams(TCreateParams& params) override;
    void HandleCreated() override;
    bool Reflected(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    virtual void Change() { Fire(OnChange, this); }

private:
    int maxLength_ = 0;
    wchar_t passwordChar_ = 0;
    bool readOnly_ = false;
    TEditBorder border_ = ebSunken;
    TColor flatBorderColor_ = 0x8396A0;
    TColor focusedColor_ = clNone;
};

// The masked edit as the programs use it: an edit with a maximum length and
// a password character.
class TMaskEdit : public TEdit {
public:
    using TEdit::TEdit;
};

// A number box with up and down buttons. Decimals 0 makes it an integer box.
class TSpinEdit : public TCustomControl {
public:
    explicit TSpinEdit(TComponent* owner);

    double Value() const;
    long long IntValue() const;
    void SetValue(double v);                      // kept within MinValue..MaxValue
    double MinValue() const { return min_; }
    double MaxValue() const { return max_; }
    void SetRange(double min, double max);
    void SetIncrement(double step) { step_ = step; }
    void SetDecimals(int decimals);
    TEdit& Editor() { return *edit_; }
    TFlatButton& UpButton() { return *up_; }
    TFlatButton& DownButton() { return *down_; }
    TColor BorderColor() const { return borderColor_; }
    void SetBorderColor(TColor c) { borderColor_ = c; Invalidate(); }

    std::wstring Text() const override;
    void SetText(std::wstring text) override;
    void Paint(TCanvas& canvas) override;
    TNotifyEvent OnChange;

    // Text of a value as the box shows it (locale decimal separator).
    static std::wstring FormatValue(double v, int decimals);
    // Reads a typed number ('.' or the locale separator); false when it is not one.
    static bool ParseValue(const std::wstring& text, double& v);

protected:
    void BoundsChanged(bool resized) override;

private:
    void Step(int direction);
    void Arrange();
    void EditChanged();

    TEdit* edit_ = nullptr;
    TFlatButton* up_ = nullptr;
    TFlatButton* down_ = nullptr;
    TTimer* repeat_ = nullptr;
    int repeatDirection_ = 0;
    double value_ = 0, min_ = 0, max_ = 100, step_ = 1;
    int decimals_ = 0;
    bool settingText_ = false;
    TColor borderColor_ = 0x8396A0;
};

enum TComboStyle { csDropDown, csDropDownList };

class TComboBox : public TWinControl {
public:
    explicit TComboBox(TComponent* owner);

    TComboStyle Style() const { return style_; }
    void SetStyle(TComboStyle style);
    const std::vector<std::wstring>& Items() const { return items_; }
    void SetItems(std::vector<std::wstring> items);
    int AddItem(std::wstring item);
    void ClearItems();
    int ItemIndex() const;
    void SetItemIndex(int index);
    void SetDropDownCount(int n) { dropDownCount_ = n; }
    bool DroppedDown() const;

    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;

protected:
    void CreateParams(TCreateParams& params) override;
    void HandleCreated() override;
    void SaveWindowState() override;
    bool Reflected(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    void BoundsChanged(bool resized) override;

private:
    TComboStyle style_ = csDropDown;
    std::vector<std::wstring> items_;
    int itemIndex_ = -1;
    int dropDownCount_ = 8;
};

} // namespace kv::ui
