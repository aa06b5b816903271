#pragma once
// A three-state picture button: the idle picture, the hover picture while
// the mouse is over it, the pressed picture while the left button holds it.
#include <functional>
#include <memory>

#include "platform/forms/ExtCtrls.h"

using TOnMouseEvent = std::function<void(TWMMouse& Msg)>;

class TkoImgBtn : public TImage {
 public:
  explicit TkoImgBtn(TComponent* AOwner);
  ~TkoImgBtn() override;

  TPicture& PicIdle() { return *FPicIdle; }
  TPicture& PicDown() { return *FPicDown; }
  TPicture& PicUp() { return *FPicUp; }
  // Shows Value at once and keeps a copy as the idle picture.
  void SetPicIdle(const TPicture& Value);
  // Keep a copy; what is shown stays.
  void SetPicDown(const TPicture& Value);
  void SetPicUp(const TPicture& Value);

  // These hide the control's events of the same names.
  TOnMouseEvent OnMouseEnter;
  TOnMouseEvent OnMouseLeave;
  TOnMouseEvent OnMouseDown;
  TOnMouseEvent OnMouseUp;
  // Picture swapping and the four events above.
  bool Supported = true;

 protected:
  void WndProc(TMessage& Message) override;

 private:
  void ShowPicture(const TPicture& Picture);
  static void Fire(const TOnMouseEvent& Event, const TMessage& Message);
  bool FHover = false;
  bool FPressed = false;
  std::unique_ptr<TPicture> FPicIdle;
  std::unique_ptr<TPicture> FPicDown;
  std::unique_ptr<TPicture> FPicUp;
};
