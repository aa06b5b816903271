/*
 * A picture that WndProc swaps among three kept copies by mouse state. Entering shows the pressed
 * or hover picture by FPressed, and leaving shows the idle one. Left press and release show the
 * pressed and hover pictures while FHover holds. Each of these then fires its event with the
 * message as TWMMouse.
 */
#include "control/koImgBtn.h"

TkoImgBtn::TkoImgBtn(TComponent* AOwner)
    : TImage(AOwner),
      FPicIdle(std::make_unique<TPicture>()),
      FPicDown(std::make_unique<TPicture>()),
      FPicUp(std::make_unique<TPicture>()) {}

TkoImgBtn::~TkoImgBtn() = default;

void TkoImgBtn::SetPicIdle(const TPicture& Value) {
  ShowPicture(Value);
  FPicIdle->Assign(&Value);
}

void TkoImgBtn::SetPicDown(const TPicture& Value) { FPicDown->Assign(&Value); }
void TkoImgBtn::SetPicUp(const TPicture& Value) { FPicUp->Assign(&Value); }

void TkoImgBtn::ShowPicture(const TPicture& Picture) { this->Picture().Assign(&Picture); }

void TkoImgBtn::Fire(const TOnMouseEvent& Event, const TMessage& Message) {
  if (!Event) return;
  TWMMouse msg = MouseMessageOf(Message);
  Event(msg);
}

void TkoImgBtn::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
      // With Supported off, enter and leave do not reach TImage at all.
      if (!Supported) return;
      FHover = true;
      // Coming back while the left button is still held shows the pressed picture again.
      ShowPicture(FPressed ? *FPicDown : *FPicUp);
      Fire(OnMouseEnter, Message);
      return;
    case CM_MOUSELEAVE:
      if (!Supported) return;
      FHover = false;
      ShowPicture(*FPicIdle);
      Fire(OnMouseLeave, Message);
      return;
    case WM_LBUTTONDOWN:
      TImage::WndProc(Message);
      if (!Supported) return;
      FPressed = true;
      if (FHover) ShowPicture(*FPicDown);
      Fire(OnMouseDown, Message);
      return;
    case WM_LBUTTONUP:
      TImage::WndProc(Message);  // the click comes first
      if (!Supported) return;
      FPressed = false;
      if (FHover) ShowPicture(*FPicUp);
      Fire(OnMouseUp, Message);
      return;
    default:
      TImage::WndProc(Message);
  }
}
