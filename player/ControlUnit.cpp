/*
 * Builds and fills the borderless, stay-on-top information window. The constructor draws the frame
 * from ControlArtwork's tiles and adds the title bar. Creating the window loads config.dat from
 * DataFolder, an ini file. Its window section sets the size, colour, caption, icon, place and
 * roaming. Its list section names item sections, and each one becomes a control on PnlMain,
 * recorded in a table for its kind under the item's number. A button item rereads the same file on
 * every click to choose its action. The roaming thread is started by the layout and stopped when
 * the window is destroyed.
 */
#include "player/ControlUnit.h"

#include <algorithm>

#include "platform/core/Colors.h"
#include "platform/core/FileUtils.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/core/SysUtils.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Messages.h"
#include "platform/forms/ShellIcons.h"
#include "player/ControlArtwork.h"
#include "player/RoamUnit.h"
#include "player/SaveFileUnit.h"
#include "player/ShareFontUnit.h"

// Cleared by the destructor only when it still points at the window being destroyed.
TFrmControl* FrmControl = nullptr;

namespace {

// Section of config.dat for the window's own settings.
constexpr char kWindowSection[] = "PnlMain";
// Section listing the items: Number, then ItemClass<i> and ItemName<i> from i = 0.
constexpr char kListSection[] = "PictureText";
// Size asked of GetFileTypeIcon for the title icon.
constexpr int kTitleIconSize = 16;
// What a scrolling text shows of its file at most: the panel lays its whole
// text out on every step, so a huge file would stall the window.
constexpr size_t kMaxScrollingText = 64 * 1024;

// Yes/no keys of the layout: 0, the default, is yes.
bool Yes(int key) { return key == 0; }

// Hands a picture of bitmap to a setter that copies it.
template <class Setter>
void SetPicture(const TBitmap& bitmap, Setter&& set) {
  // The picture is local to this call, so the setter must keep its own copy before it returns.
  TPicture picture;
  picture.Assign(&bitmap);
  set(picture);
}

// Returned by value: each creator edits its own copy, and the window's font is never changed.
TFont WindowFontCopy(const TControl& window) { return window.Font(); }

// The item's number, or 0 when it has no place in the tables.
int TableSlot(const std::string& numberText) {
  // ItemNumber's EConvertError passes through for text that is not a number. Numbers outside
  // 1..MaxItemNumber, such as 0 or -3, give 0, and every creator then returns without making a
  // control.
  const int n = ItemNumber(numberText);
  return n >= 1 && n <= MaxItemNumber ? n : 0;
}

// The file's lines, as many whole ones as fit into kMaxScrollingText.
TStringList ScrollingTextLines(const std::string& fileName) {
  TStringList all, kept;
  all.LoadFromFile(fileName);
  size_t size = 0;
  for (const std::string& line : all) {
    // Each line counts 2 more for its line break. With 998-character lines, 65 lines count 65,000
    // and are kept; the 66th would reach 66,000, above 65,536, so it and all lines after it are
    // dropped. A single line longer than the limit leaves the list empty.
    size += line.size() + 2;
    if (size > kMaxScrollingText) break;
    kept.Add(line);
  }
  return kept;
}

// An item's width or height, held within the largest window: nothing of it
// beyond shows, and each item is drawn through a bitmap of its size.
int Extent(int size) { return std::clamp(size, 0, std::max(Screen->MaxTrackWidth(), Screen->MaxTrackHeight())); }

// Sets the parent, then top, then left; width and height are set by the caller afterwards.
template <class T>
void Place(T& control, TWinControl& parent, int top, int left) {
  control.SetParent(&parent);
  control.SetTop(top);
  control.SetLeft(left);
}

}  // namespace

// ---- item numbers and the settings' choices ---------------------------------

std::string ItemNumberText(const std::string& Section) {
  // Text after the first underscore: "Pic_3" gives "3", a section with no underscore gives all of
  // it, and "A_B_7" gives "B_7", which ItemNumber then rejects.
  const size_t bar = Section.find('_');
  return bar == std::string::npos ? Section : Section.substr(bar + 1);
}

// Drops the first 8 characters; a name of 8 characters or fewer gives an empty text, which
// ItemNumber rejects with EConvertError.
std::string AniTextNumberText(const std::string& NameText) {
  return NameText.size() > 8 ? NameText.substr(8) : std::string();
}

int ItemNumber(const std::string& Text) {
  // Only digits and sign characters pass, in any position, so an empty text or "3a" throws here,
  // while texts such as "1+2" pass this check and go on to StrToInt.
  const bool decimal = !Text.empty() && std::all_of(Text.begin(), Text.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+';
  });
  if (!decimal) throw EConvertError("'" + Text + "' is not a valid integer value");
  return StrToInt(Text);
}

bool BevelShapeOf(int Key, TBevelShape& Shape) {
  // The choices list the shapes by name, in alphabetical order.
  constexpr TBevelShape kShapes[] = {bsBottomLine, bsBox, bsFrame, bsLeftLine, bsRightLine, bsSpacer, bsTopLine};
  // A key out of range returns false and leaves Shape as it was; 1, the default in CreateItem,
  // gives bsBox.
  if (Key < 0 || Key >= static_cast<int>(std::size(kShapes))) return false;
  Shape = kShapes[Key];
  return true;
}

bool BrushStyleOf(int Key, TBrushStyle& Style) {
  // The key is cast straight to the enum, so valid keys run from 0 up to bsDiagCross's value and
  // follow the enum's order; any other key returns false with Style unchanged.
  if (Key < 0 || Key > static_cast<int>(bsDiagCross)) return false;
  Style = static_cast<TBrushStyle>(Key);
  return true;
}

bool ShapeTypeOf(int Key, TShapeType& Shape) {
  // As BrushStyleOf, with valid keys from 0 up to stCircle's value.
  if (Key < 0 || Key > static_cast<int>(stCircle)) return false;
  Shape = static_cast<TShapeType>(Key);
  return true;
}

bool KoStyleOf(int Key, TKoStyle& Style) {
  // Alphabetical, as with the bevel shapes: 0, the default key, gives KoBToT.
  constexpr TKoStyle kStyles[] = {KoBToT, KoLToR, KoRToL, KoTToB};
  if (Key < 0 || Key >= static_cast<int>(std::size(kStyles))) return false;
  Style = kStyles[Key];
  return true;
}

// ---- the window and its frame --------------------------------------------

TFrmControl::TFrmControl(TComponent* AOwner) : TForm(AOwner) {
  SetName("FrmControl");
  SetBorderStyle(bsNone);
  SetFormStyle(fsStayOnTop);
  // The designed place and size; ApplyWindowSection later sets the client size and the place from
  // the settings.
  SetBounds(321, 101, 344, 266);
  SetPosition(poDesigned);
  SetColor(clBtnFace);
  // This font is the starting font of every text item: WindowFontCopy copies it before the item's
  // own font text is applied.
  TFont font;
  font.Name = "MS Sans Serif";
  font.SetHeight(-11);
  font.Color = clWindowText;
  font.Style = 0;
  SetFont(font);
  SetCaption("FrmControl");
  BuildFrame();
  // FormCreate, run through OnCreate, fills controls that BuildFrame has made, such as PnlMain and
  // Label36.
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
}

TFrmControl::~TFrmControl() {
  // A plain delete skips OnDestroy; the roaming steps move this window.
  if (!formDestroyed_) FormDestroy(this);
  // Another window may have been stored in FrmControl since, so it is left alone then.
  if (FrmControl == this) FrmControl = nullptr;
}

void TFrmControl::BuildFrame() {
  // Plain panels without a bevel or caption, owned by the window.
  const auto panel = [this](TWinControl* parent, const char* name, TAlign align) {
    auto* p = new TPanel(this);
    p->SetName(name);
    p->SetBevelOuter(bvNone);
    p->SetCaption("");
    p->SetParent(parent);
    p->SetAlign(align);
    return p;
  };
  // Panels that tile a bitmap; an empty bitmap loads no picture, which is how PnlMain is made.
  const auto tiled = [this](TWinControl* parent, const char* name, TAlign align, const TBitmap& tile) {
    auto* p = new TKoFullPicture(this);
    p->SetName(name);
    p->SetCaption("");
    p->SetParent(parent);
    p->SetAlign(align);
    if (!tile.Empty()) SetPicture(tile, [p](const TPicture& pic) { p->SetKoLoadPicture(pic); });
    return p;
  };
  PnlTmp = panel(this, "PnlTmp", alClient);
  PnlBottom = panel(PnlTmp, "PnlBottom", alBottom);
  // Heights and widths match the tiles: 4 rows for BottomStrip, 28 for TitleTile and 4 columns for
  // each border tile.
  PnlBottom->SetHeight(4);
  KoPicBottom = tiled(PnlBottom, "KoPicBottom", alClient, BottomStrip());
  PnlTop = panel(PnlTmp, "PnlTop", alTop);
  PnlTop->SetHeight(28);
  // Drawn once and handed to both title parts; SetPicture gives each its own picture.
  const TBitmap title = TitleTile();
  KoFullPicture6 = tiled(PnlTop, "KoFullPicture6", alRight, title);
  // 63 pixels hold the close button placed at left 40 with a width of 16.
  KoFullPicture6->SetWidth(63);
  KoFullPicture1 = tiled(PnlTop, "KoFullPicture1", alClient, title);
  KoPicRight = tiled(PnlTmp, "KoPicRight", alRight, RightBorderTile());
  KoPicRight->SetWidth(4);
  KoPicLeft = tiled(PnlTmp, "KoPicLeft", alLeft, LeftBorderTile());
  KoPicLeft->SetWidth(4);
  PnlMain = tiled(PnlTmp, "PnlMain", alClient, TBitmap());
  BuildTitleBar();
}

void TFrmControl::BuildTitleBar() {
  Ttl_BtnExit = new TkoImgBtn(this);
  Ttl_BtnExit->SetName("Ttl_BtnExit");
  Ttl_BtnExit->SetParent(KoFullPicture6);
  // 16 x 16 at top 7 sits within the 28-pixel title bar.
  Ttl_BtnExit->SetBounds(40, 7, 16, 16);
  Ttl_BtnExit->SetAutoSize(true);
  // Idle, hover and pressed looks go to PicIdle, PicUp and PicDown.
  SetPicture(CloseButtonIdle(), [this](const TPicture& p) { Ttl_BtnExit->SetPicIdle(p); });
  SetPicture(CloseButtonHover(), [this](const TPicture& p) { Ttl_BtnExit->SetPicUp(p); });
  SetPicture(CloseButtonPressed(), [this](const TPicture& p) { Ttl_BtnExit->SetPicDown(p); });
  Ttl_BtnExit->Supported = true;
  Ttl_BtnExit->OnClick = [this](TObject* s) { Ttl_BtnExitClick(s); };

  Image1 = new TImage(this);
  Image1->SetName("Image1");
  Image1->SetParent(KoFullPicture1);
  Image1->SetBounds(5, 5, 18, 18);
  // The 16 x 16 icon is stretched to 18 x 18; with Transparent set, its key colour is left out.
  Image1->SetStretch(true);
  Image1->SetTransparent(true);
  const TBitmap icon = DefaultTitleIcon();
  Image1->Picture().Assign(&icon);

  const auto title = [this](const char* name, int left, int top, TColor colour) {
    auto* label = new TLabel(this);
    label->SetName(name);
    label->SetParent(KoFullPicture1);
    label->SetTransparent(true);
    TFont font = Font();
    font.Color = colour;
    label->SetFont(font);
    label->SetLeft(left);
    label->SetTop(top);
    label->SetAutoSize(true);
    label->SetCaption("Welcome to you");
    return label;
  };
  // Both labels show the same caption one pixel apart: Label35 in the window's font colour at (27,
  // 9) and Label36 in white at (28, 8).
  Label35 = title("Label35", 27, 9, Font().Color);
  Label36 = title("Label36", 28, 8, clWhite);

  // Pressing on any title part or caption label starts a window drag; the window has no border of
  // its own to drag by.
  const TMouseEvent drag = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    KoFullPicture1MouseDown(s, b, sh, x, y);
  };
  KoFullPicture1->OnMouseDown = drag;
  KoFullPicture6->OnMouseDown = drag;
  Label35->OnMouseDown = drag;
  Label36->OnMouseDown = drag;
}

void TFrmControl::ShowFrame(bool Visible) {
  // PnlMain is client-aligned, so it takes the space that the hidden frame parts leave.
  PnlTop->SetVisible(Visible);
  KoPicLeft->SetVisible(Visible);
  KoPicRight->SetVisible(Visible);
  PnlBottom->SetVisible(Visible);
}

void TFrmControl::FormCreate(TObject* /*Sender*/) {
  // DataFolder must be set before the window is created; ConfigFile is kept so that
  // ButtonItemClick can read the file again.
  ConfigFile = DataFolder + "config.dat";
  LoadLayout(ConfigFile);
}

void TFrmControl::FormClose(TObject* /*Sender*/, TCloseAction& /*Action*/) {
  // Only asks the thread to stop; the thread is freed in StopRoaming when the window is destroyed.
  if (RoamRunning == 1 && RoamThread) RoamThread->Terminate();
}

void TFrmControl::FormDestroy(TObject* /*Sender*/) {
  // Set first, so the destructor does not run FormDestroy a second time.
  formDestroyed_ = true;
  StopRoaming();
}

void TFrmControl::KoFullPicture1MouseDown(TObject* /*Sender*/, TMouseButton /*Button*/, TShiftState /*Shift*/,
                                          int /*X*/, int /*Y*/) {
  // Releasing the mouse and sending a caption click to the window lets the system move it as
  // though its caption were dragged.
  ReleaseCapture();
  SendMessage(Handle(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

void TFrmControl::Ttl_BtnExitClick(TObject* /*Sender*/) { Close(); }

void TFrmControl::AniTextClick(TObject* /*Sender*/) {}

// ---- roaming -------------------------------------------------------------

void TFrmControl::StartRoaming() {
  StopRoaming();  // one roaming thread a process
  // RoamRunning becomes 1 only once the thread exists, which is what FormClose tests.
  RoamThread = std::make_unique<TMoviePictureTextThread>();
  RoamRunning = 1;
}

void TFrmControl::StopRoaming() {
  // The thread is asked to terminate before it goes to FreeThread; RoamRunning 0 then keeps
  // FormClose from touching it.
  if (RoamThread) RoamThread->Terminate();
  FreeThread(RoamThread);
  RoamRunning = 0;
}

// ---- the layout -----------------------------------------------------------

void TFrmControl::LoadLayout(const std::string& FileName) {
  const TIniFile ini(FileName);
  // The window section comes first: it sets the client size that PlaceWindow uses and may start
  // roaming before any item is made.
  ApplyWindowSection(ini);
  LoadItems(ini);
}

void TFrmControl::ApplyWindowSection(const TIniFile& Ini) {
  // Only the value 1 hides the frame; any other value leaves it shown.
  if (Ini.ReadInteger(kWindowSection, "NoteMain_ComStyle", 0) == 1) ShowFrame(false);
  // The client size is set before PlaceWindow below, which works from it; the defaults are 320 x
  // 240.
  SetClientWidth(Ini.ReadInteger(kWindowSection, "NoteMain_EdtWidth", 320));
  SetClientHeight(Ini.ReadInteger(kWindowSection, "NoteMain_EdtHeight", 240));
  PnlMain->SetColor(StringToColor(Ini.ReadString(kWindowSection, "NoteMain_ColorBox", "clWhite")));
  Label36->SetCaption(Ini.ReadString(kWindowSection, "NoteMain_EdtName", ""));
  // Label35 copies Label36's caption so that the pair stays the same.
  Label35->SetCaption(Label36->Caption());
  const std::string icon = Ini.ReadString(kWindowSection, "NoteMain_LblIco", "");
  // With no icon path, the drawn default icon stays.
  if (!icon.empty()) LoadTitleIcon(icon);
  PlaceWindow(Ini.ReadString(kWindowSection, "NoteMain_ComStart", "0"));
  AniSpeed = Ini.ReadInteger(kWindowSection, "NoteMain_ComAni", 0);
  // 0, the default, starts roaming; any other value leaves it off.
  if (Ini.ReadInteger(kWindowSection, "NoteMain_ComRadcom", 0) == 0) StartRoaming();
}

void TFrmControl::LoadTitleIcon(const std::string& Path) {
  TIcon icon;
  // When no icon is found, Image1 keeps the picture it has.
  if (GetFileTypeIcon(Path, kTitleIconSize, icon)) Image1->Picture().Assign(&icon);
}

void TFrmControl::PlaceWindow(const std::string& Start) {
  // Corners use the client size: a 1920-pixel-wide screen and a client width of 320 give a left of
  // 1600 for the right-hand corners.
  const int right = Screen->Width() - ClientWidth(), bottom = Screen->Height() - ClientHeight();
  // "0" centres the window, and "1" to "4" place it at the top-left, top-right, bottom-left and
  // bottom-right corners; any other value keeps the designed place.
  if (Start == "0") {
    SetPosition(poScreenCenter);
  } else if (Start == "1") {
    SetBounds(0, 0, Width(), Height());
  } else if (Start == "2") {
    SetBounds(right, 0, Width(), Height());
  } else if (Start == "3") {
    SetBounds(0, bottom, Width(), Height());
  } else if (Start == "4") {
    SetBounds(right, bottom, Width(), Height());
  }
}

void TFrmControl::LoadItems(const TIniFile& Ini) {
  const int count = Ini.ReadInteger(kListSection, "Number", 0);
  for (int i = 0; i < count; ++i) {
    const std::string kind = Ini.ReadString(kListSection, "ItemClass" + IntToStr(i), "");
    // The first entry with no class ends the list: later entries are not read, even if Number
    // counts them.
    if (kind.empty()) return;
    CreateItem(Ini, kind, Ini.ReadString(kListSection, "ItemName" + IntToStr(i), ""));
  }
}

void TFrmControl::CreateItem(const TIniFile& Ini, const std::string& Kind, const std::string& S) {
  // Every key is read from the item's own section S, with the default given when the key is
  // missing.
  const auto text = [&](const char* key, const char* def = "") { return Ini.ReadString(S, key, def); };
  const auto number = [&](const char* key, int def = 0) { return Ini.ReadInteger(S, key, def); };
  if (Kind == "TSkinPic") {
    const std::string path = text("FrmPic_EdtPic"), colour = text("FrmPic_ComColor", "clBlack");
    const int width = number("FrmPic_EdtWidth", 320), height = number("FrmPic_EdtHeight", 240);
    if (path.empty()) return;
    // A .bmp, in any letter case, becomes a skin form keyed on the given colour; any other picture
    // hides the frame and fills PnlMain's top-left corner at the stored size.
    if (LowerCase(ExtractFileExt(path)) == ".bmp") {
      CreateSkinItem(S, path, colour);
    } else {
      ShowFrame(false);
      CreateSkinPicture(path, width, height);
    }
  } else if (Kind == "TPicture") {
    const std::string path = text("Pic_EdtPicture");
    if (path.empty()) return;
    CreatePictureItem(number("Pic_EdtTop"), number("Pic_EdtLeft"), number("Pic_EdtWidth"), number("Pic_EdtHeight"), S,
                      path, number("Pic_ComAutosize"), number("Pic_ComStretch"), number("Pic_ComTrans"));
  } else if (Kind == "TStaticText") {
    CreateStaticTextItem(number("StaticLbl_EdtTop"), number("StaticLbl_EdtLeft"), number("StaticLbl_EdtWidth"),
                         number("StaticLbl_EdtHeight"), S, text("StaticLbl_EdtCaption"), text("StaticLbl_EdtFont"),
                         text("StaticLbl_ComColor"), number("StaticLbl_ComTransparent"));
  } else if (Kind == "TAniText") {
    CreateAniTextItem(number("AniLbl_EdtTop"), number("AniLbl_EdtLeft"), number("AniLbl_EdtWidth"),
                      number("AniLbl_EdtHeight"), S, text("AniLbl_EdtText"), text("AniLbl_EdtFont"),
                      text("AniLbl_ComColor"), text("AniLbl_EdtName"), number("AniLbl_ComBorder"),
                      number("AniLbl_ComEnabled"), number("AniLbl_EdtInterval", 100), number("AniLbl_ComAniStyle"),
                      number("AniLbl_ComTrans"));
  } else if (Kind == "TUrlText") {
    CreateUrlTextItem(number("URLLbl_EdtTop"), number("URLLbl_EdtLeft"), S, text("URLLbl_EdtCaption"),
                      text("URLLbl_EdtUrl"), text("URLLbl_Font"), text("URLLbl_ComLink", "clRed"),
                      text("URLLbl_ComHover", "clBlue"));
  } else if (Kind == "TBevel") {
    // The shape key defaults to 1, which BevelShapeOf turns into bsBox.
    CreateBevelItem(number("Bevel_EdtTop"), number("Bevel_EdtLeft"), number("Bevel_EdtWidth"),
                    number("Bevel_EdtHeight"), S, number("Bevel_ComStyle"), number("Bevel_ComShape", 1));
  } else if (Kind == "TShape") {
    CreateShapeItem(number("Shape_EdtTop"), number("Shape_EdtLeft"), number("Shape_EdtWidth"),
                    number("Shape_EdtHeight"), S, text("Shape_EdtColor", "clWhite"), number("Shape_ComBrushStyle"),
                    number("Shape_ComShapeStyle", 1));
  } else if (Kind == "TButton") {
    CreateButtonItem(number("Button_EdtTop"), number("Button_EdtLeft"), number("Button_EdtWidth"),
                     number("Button_EdtHeight"), S, text("Button_Color", "clBlack"), number("Button_ComHotTrack"),
                     text("Button_EdtCaption"), text("Button_EdtFont"));
  }
}

// ---- the creators -----------------------------------------------------------

void TFrmControl::CreateSkinItem(const std::string& Section, const std::string& Path,
                                 const std::string& ColourText) {
  // SkinForm holds only the latest skin; each skin is owned by the window, takes no item number
  // and goes into no table.
  SkinForm = new TKoSkinForm(this);
  SkinForm->SetName(Section);
  LoadBitmapFromFile(SkinForm->Glyph(), Path);
  SkinForm->SetParent(PnlMain);
  SkinForm->SetTransparentColor(StringToColor(ColourText));
}

// Made without a name or a table entry, with its size held by Extent.
void TFrmControl::CreateSkinPicture(const std::string& Path, int Width, int Height) {
  auto* image = new TImage(this);
  image->SetParent(PnlMain);
  image->SetBounds(0, 0, Extent(Width), Extent(Height));
  image->Picture().LoadFromFile(Path);
}

void TFrmControl::CreatePictureItem(int Top, int Left, int Width, int Height, const std::string& Section,
                                    const std::string& Path, int AutoSizeKey, int StretchKey, int TransparentKey) {
  // Each creator first finds the item's number and makes nothing when it is 0. A second item with
  // the same number replaces the earlier one in the table; the earlier control stays on PnlMain,
  // owned by the window.
  const int n = TableSlot(ItemNumberText(Section));
  if (!n) return;
  auto* image = new TImage(this);
  Images[n] = image;
  Place(*image, *PnlMain, Top, Left);
  image->Picture().LoadFromFile(Path);
  // Keys follow Yes: 0, the default, switches each option on.
  image->SetAutoSize(Yes(AutoSizeKey));
  image->SetStretch(Yes(StretchKey));
  image->SetTransparent(Yes(TransparentKey));
  image->SetWidth(Extent(Width));
  image->SetHeight(Extent(Height));
  image->SetName(Section);
  // Brought to the front so that each item is drawn over those made before it.
  image->BringToFront();
}

void TFrmControl::CreateStaticTextItem(int Top, int Left, int Width, int Height, const std::string& Section,
                                       const std::string& Caption, const std::string& FontText,
                                       const std::string& ColourText, int TransparentKey) {
  const int n = TableSlot(ItemNumberText(Section));
  if (!n) return;
  TFont font = WindowFontCopy(*this);
  auto* label = new TRzLabel(this);
  StaticTexts[n] = label;
  // Raised text, with the highlight colour taken from the item's colour name.
  label->SetTextStyle(tsRaised);
  Place(*label, *PnlMain, Top, Left);
  label->SetWidth(Extent(Width));
  label->SetHeight(Extent(Height));
  label->SetName(Section);
  label->SetCaption(Caption);
  label->SetTransparent(Yes(TransparentKey));
  label->SetAutoSize(true);
  label->SetHighlightColor(StringToColor(ColourText));
  // The font text from the settings overrides the window font copy, and the result is applied
  // last.
  TextToFont(FontText, font);
  label->SetFont(font);
}

void TFrmControl::CreateAniTextItem(int Top, int Left, int Width, int Height, const std::string& Section,
                                    const std::string& TextFile, const std::string& FontText,
                                    const std::string& ColourText, const std::string& NameText, int BorderKey,
                                    int EnabledKey, int Interval, int AniStyle, int TransparentKey) {
  // The number comes from AniLbl_EdtName with its first 8 characters dropped, not from the section
  // name.
  const int n = TableSlot(AniTextNumberText(NameText));
  if (!n) return;
  TFont font = WindowFontCopy(*this);
  auto* panel = new TKoPanel(this);
  AniTexts[n] = panel;
  panel->SetKoFont(Font());
  panel->SetName(Section);
  panel->SetParent(PnlMain);
  panel->OnClick = [this](TObject* s) { AniTextClick(s); };
  // A style key out of range keeps the panel's own scrolling direction.
  if (TKoStyle style; KoStyleOf(AniStyle, style)) panel->SetKoStyle(style);
  panel->SetKoInterval(Interval);
  panel->SetKoEnabled(Yes(EnabledKey));
  // Any nonzero border key gives a single border.
  panel->SetBorderStyle(BorderKey != 0 ? bsSingle : bsNone);
  // SetBounds takes left before top, the reverse of Place's order.
  panel->SetBounds(Left, Top, Extent(Width), Extent(Height));
  TextToFont(FontText, font);
  panel->SetKoFont(font);
  // An empty path that the settings' fix-up turned into the data folder
  // keeps the panel's own text rather than failing on the folder.
  if (TextFile != DataFolder || TextFile.empty())
    panel->SetKoText(TextFile.empty() ? TStringList() : ScrollingTextLines(TextFile));
  panel->SetColor(StringToColor(ColourText));
  panel->SetKoTransparent(Yes(TransparentKey));
  panel->BringToFront();
}

void TFrmControl::CreateUrlTextItem(int Top, int Left, const std::string& Section, const std::string& Caption,
                                    const std::string& Url, const std::string& FontText,
                                    const std::string& LinkColourText, const std::string& HoverColourText) {
  const int n = TableSlot(ItemNumberText(Section));
  if (!n) return;
  TFont font = WindowFontCopy(*this);
  auto* label = new TkoURLLabel(this);
  UrlTexts[n] = label;
  label->SetParent(PnlMain);
  label->SetName(Section);
  // The label starts in the window font, then turns blue and underlined. The font text from the
  // settings is applied last, after the link and hover colours.
  label->SetFont(Font());
  label->SetCaption(Caption);
  label->SetURL(Url);
  TFont link = label->Font();
  link.Color = clBlue;
  link.Style = fsUnderline;
  label->SetFont(link);
  label->SetTransparent(true);
  label->SetAutoSize(true);
  label->SetTop(Top);
  label->SetLeft(Left);
  // The link and hover colours are colour names, red and blue by default.
  label->SetFontLinkColor(StringToColor(LinkColourText));
  label->FontHoverColor = StringToColor(HoverColourText);
  TextToFont(FontText, font);
  label->SetFont(font);
  label->BringToFront();
}

void TFrmControl::CreateBevelItem(int Top, int Left, int Width, int Height, const std::string& Section,
                                  int StyleKey, int ShapeKey) {
  const int n = TableSlot(ItemNumberText(Section));
  if (!n) return;
  auto* bevel = new TkoBevel(this);
  Bevels[n] = bevel;
  bevel->SetName(Section);
  bevel->SetParent(PnlMain);
  bevel->SetBounds(Left, Top, Extent(Width), Extent(Height));
  bevel->BringToFront();
  // Style key 0 gives a lowered bevel; any other value gives a raised one.
  bevel->SetStyle(StyleKey == 0 ? bsLowered : bsRaised);
  if (TBevelShape shape; BevelShapeOf(ShapeKey, shape)) bevel->SetShape(shape);
}

void TFrmControl::CreateShapeItem(int Top, int Left, int Width, int Height, const std::string& Section,
                                  const std::string& ColourText, int BrushKey, int ShapeKey) {
  const int n = TableSlot(ItemNumberText(Section));
  if (!n) return;
  auto* shape = new TkoShape(this);
  Shapes[n] = shape;
  shape->SetName(Section);
  shape->SetParent(PnlMain);
  shape->SetBounds(Left, Top, Extent(Width), Extent(Height));
  shape->BringToFront();
  TBrush brush = shape->Brush();
  brush.Color = StringToColor(ColourText);
  shape->SetBrush(brush);
  // BrushStyleOf writes brush.Style only for a valid key; otherwise the brush already set, with
  // its colour, stays.
  if (BrushStyleOf(BrushKey, brush.Style)) shape->SetBrush(brush);
  // A shape key out of range keeps the control's own shape.
  if (TShapeType type; ShapeTypeOf(ShapeKey, type)) shape->SetShape(type);
}

void TFrmControl::CreateButtonItem(int Top, int Left, int Width, int Height, const std::string& Section,
                                   const std::string& ColourText, int HotTrackKey, const std::string& Caption,
                                   const std::string& FontText) {
  const int n = TableSlot(ItemNumberText(Section));
  if (!n) return;
  TFont font = WindowFontCopy(*this);
  auto* button = new TRzBitBtn(this);
  // The button's name is its section, which ButtonItemClick uses to find its settings.
  Buttons[n] = button;
  button->SetName(Section);
  button->SetParent(PnlMain);
  button->SetBounds(Left, Top, Extent(Width), Extent(Height));
  button->BringToFront();
  button->SetColor(StringToColor(ColourText));
  button->SetHotTrack(Yes(HotTrackKey));
  button->OnClick = [this](TObject* s) { ButtonItemClick(s); };
  TextToFont(FontText, font);
  button->SetFont(font);
  button->SetCaption(Caption);
}

void TFrmControl::ButtonItemClick(TObject* Sender) {
  // A sender that is not a component does nothing.
  const auto* button = dynamic_cast<TComponent*>(Sender);
  if (!button) return;
  const std::string section = button->Name();
  std::string message, title;
  int event = 0;
  {
    // The file is read again on each click, in its own block, so the ini object is gone before the
    // window closes or the message box waits for the user.
    const TIniFile ini(ConfigFile);
    message = ini.ReadString(section, "Button_EdtClickMsg", "");
    title = ini.ReadString(section, "Button_EdtClickMsgTitle", "");
    event = ini.ReadInteger(section, "Button_ComClickEvent", 0);
  }
  // Event 0, the default, closes the window; 1 shows the stored message with its title; any other
  // value does nothing.
  if (event == 0) {
    Close();
  } else if (event == 1) {
    Application->MessageBox(message, title, MB_OK | MB_ICONEXCLAMATION);
  }
}
