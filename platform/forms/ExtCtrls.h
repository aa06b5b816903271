#pragma once
// The timer and the standard painted controls: panel, image, bevel, shape.
#include <memory>

#include "platform/forms/Controls.h"
#include "platform/graphics/Picture.h"

class QTimer;

// Setting Enabled true starts the interval; true again changes nothing;
// false discards the time run so far. Interval 0 never fires. A new
// Interval while enabled starts the count again. Fires in modal loops too.
class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned ms);
  TNotifyEvent OnTimer;
  // Enabled but never fires without OnTimer, as the platform's timer.
  void SetOnTimer(TNotifyEvent handler);
  // The window its ticks (WM_TIMER, WParam 1) are addressed to.
  HWND Handle() const { return handle_; }

 private:
  void Restart();
  void Fire();
  std::unique_ptr<QTimer> timer_;
  HWND handle_;
  bool enabled_ = true;
  unsigned interval_ = 1000;
};

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

class TPanel : public TCustomControl {
 public:
  explicit TPanel(TComponent* AOwner);
  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut v) { Set(bevelOuter_, v); }
  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut v) { Set(bevelInner_, v); }
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int v) { Set(bevelWidth_, v); }
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle v) { Set(borderStyle_, v); }
  TAlignment Alignment = taCenter;

 protected:
  void Paint() override;
  void PaintWindow(TCanvas& canvas) override;

 private:
  TBevelCut bevelOuter_ = bvRaised;
  TBevelCut bevelInner_ = bvNone;
  int bevelWidth_ = 1;
  TBorderStyle borderStyle_ = bsNone;
};

class TImage : public TGraphicControl {
 public:
  explicit TImage(TComponent* AOwner);
  ~TImage() override;
  TPicture& Picture() { return *picture_; }
  bool Stretch() const { return stretch_; }
  void SetStretch(bool v) { Set(stretch_, v); }
  bool Center() const { return center_; }
  void SetCenter(bool v) { Set(center_, v); }
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v) { Set(transparent_, v); }
  // Keeps the control at the picture's size.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v);
  bool Proportional = false;

 protected:
  void Paint() override;

 private:
  void PictureChanged();
  std::unique_ptr<TPicture> picture_;
  bool stretch_ = false;
  bool center_ = false;
  bool transparent_ = false;
  bool autoSize_ = false;
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

class TBevel : public TGraphicControl {
 public:
  explicit TBevel(TComponent* AOwner);
  TBevelShape Shape() const { return shape_; }
  void SetShape(TBevelShape v) { Set(shape_, v); }
  TBevelStyle Style() const { return style_; }
  void SetStyle(TBevelStyle v) { Set(style_, v); }

 protected:
  void Paint() override;

 private:
  TBevelShape shape_ = bsBox;
  TBevelStyle style_ = bsLowered;
};

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TShape : public TGraphicControl {
 public:
  explicit TShape(TComponent* AOwner);
  TShapeType Shape() const { return shape_; }
  void SetShape(TShapeType v) { Set(shape_, v); }
  const TPen& Pen() const { return pen_; }
  void SetPen(const TPen& p) { pen_ = p; Changed(); }
  const TBrush& Brush() const { return brush_; }
  void SetBrush(const TBrush& b) { brush_ = b; Changed(); }

 protected:
  void Paint() override;

 private:
  TShapeType shape_ = stRectangle;
  TPen pen_;
  TBrush brush_;
};
