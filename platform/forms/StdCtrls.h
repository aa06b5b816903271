#pragma once
// The standard controls with text: label, memo, button, group box.
#include <string>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/forms/ExtCtrls.h"

class TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent* AOwner);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v) { Set(alignment_, v); }
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v) { Set(transparent_, v); }
  // Fits the control to its text (the width too, unless WordWrap).
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  bool ShowAccelChar = true;

 protected:
  void Paint() override;
  void WndProc(TMessage& message) override;
  void Changed() override;

 private:
  void AdjustBounds();
  unsigned TextFormat() const;
  TAlignment alignment_ = taLeftJustify;
  bool transparent_ = false;
  bool autoSize_ = true;
  bool wordWrap_ = false;
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TMemo;
// The lines of a memo, read and written through the editor.
class TMemoLines {
 public:
  explicit TMemoLines(TMemo& memo) : memo_(memo) {}
  int Count() const;
  std::string Strings(int i) const;
  std::string operator[](int i) const { return Strings(i); }
  void Add(const std::string& line);
  void Clear();
  // Lines joined by CR LF, each closed by one.
  std::string Text() const;
  // Splits at CR, LF and CR LF.
  void SetText(const std::string& text);
  void LoadFromFile(const std::string& fileName);

 private:
  TMemo& memo_;
};

// A multi-line editor.
class TMemo : public TWinControl {
 public:
  explicit TMemo(TComponent* AOwner);
  ~TMemo() override;
  TMemoLines& Lines() { return lines_; }
  bool ReadOnly() const;
  void SetReadOnly(bool v);
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle v);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  std::string Text() const;
  void SetText(const std::string& text);
  void Clear() { SetText(""); }
  TNotifyEvent OnChange;

 private:
  friend class TMemoLines;
  void ApplyFont();
  TMemoLines lines_;
  TScrollStyle scrollBars_ = ssNone;
  bool wordWrap_ = true;
};

class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* AOwner);
  ~TButton() override;
  // Set on the form that holds the button when it is clicked.
  int ModalResult = 0;
  bool Default = false;
  bool Cancel = false;

 protected:
  void Click() override;
  void WndProc(TMessage& message) override;
  void Changed() override;  // the caption takes the control's font

 private:
  void ApplyFont();
};

class TGroupBox : public TCustomControl {
 public:
  explicit TGroupBox(TComponent* AOwner);

 protected:
  void Paint() override;
};
