// The information window: its designed frame, the layout read from
// config.dat with its error stops, the button actions and the roaming.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/SysUtils.h"
#include "platform/forms/Dialogs.h"
#include "player/ControlUnit.h"
#include "player/RoamUnit.h"
#include "tests/platform/core/NonRegularFiles.h"
#include "tests/player/windows/ShowFixture.h"

namespace {

// Records the drags that presses start instead of starting them.
class DragRecordingWindow : public TFrmControl {
 public:
  using TFrmControl::TFrmControl;
  // Counts the caption drags swallowed by WndProc; each case of the drag test sets it back to zero
  // before its press.
  int drags = 0;

 protected:
  // A press meant to move the window reaches the window as WM_NCLBUTTONDOWN with HTCAPTION.
  // Counting it and returning, instead of passing it on, keeps the system's move loop from
  // starting, so the test can see whether a drag would have begun.
  void WndProc(TMessage& m) override {
    if (m.Msg == WM_NCLBUTTONDOWN && m.WParam == HTCAPTION) {
      ++drags;
      return;
    }
    // Every other message, including non-caption clicks, goes through the window's own handling
    // unchanged.
    TFrmControl::WndProc(m);
  }
};

class ControlWindow : public ShowFixture {
 protected:
  // After the base teardown, each test must have left no window and no roaming thread behind.
  // Tests that free the window themselves also set FrmControl to null; otherwise the base teardown
  // is relied on to clear both.
  void TearDown() override {
    ShowFixture::TearDown();
    EXPECT_EQ(FrmControl, nullptr);
    EXPECT_EQ(RoamThread, nullptr);
  }

  // The window laid out from a config.dat of these lines; roaming stays off
  // unless the lines ask for it.
  TFrmControl& Open(std::vector<std::string> lines, bool roam = false) {
    // Unless roaming is wanted, the line NoteMain_ComRadcom=1 goes into the [PnlMain] section;
    // with it, RoamRunning reads 0, and without it, 1. For example, {"[PictureText]", ...} becomes
    // {"[PnlMain]", "NoteMain_ComRadcom=1", "[PictureText]", ...}.
    if (!roam) {
      // The match is on the exact header text. The key is inserted right after the header so it
      // falls inside that section and not inside the one before.
      const auto section = std::find(lines.begin(), lines.end(), "[PnlMain]");
      if (section == lines.end())
        lines.insert(lines.begin(), {"[PnlMain]", "NoteMain_ComRadcom=1"});
      else
        lines.insert(section + 1, "NoteMain_ComRadcom=1");
    }
    // The file must be written before the form is created, because creating the form is what reads
    // config.dat; writing afterwards only affects reads made later, such as button clicks.
    WriteConfig(lines);
    Application->CreateForm(FrmControl);
    return *FrmControl;
  }

  // The item lines of PictureText for the sections given as "Class:Section".
  static std::vector<std::string> Items(const std::vector<std::string>& entries) {
    // Item keys are numbered from 0 and Number is the entry count. For example,
    // Items({"TBevel:B_1"}) gives {"[PictureText]", "Number=1", "ItemClass0=TBevel",
    // "ItemName0=B_1"}.
    std::vector<std::string> lines = {"[PictureText]", "Number=" + std::to_string(entries.size())};
    for (size_t i = 0; i < entries.size(); ++i) {
      // An entry without a colon gives npos here, and npos + 1 wraps to 0, so the whole entry
      // becomes both the class and the name.
      const size_t colon = entries[i].find(':');
      lines.push_back("ItemClass" + std::to_string(i) + "=" + entries[i].substr(0, colon));
      lines.push_back("ItemName" + std::to_string(i) + "=" + entries[i].substr(colon + 1));
    }
    return lines;
  }

  // Returns a copy of a with b appended, so literal layouts can be combined without changing
  // either argument.
  static std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }

  // Looks up a control created from the layout by its component name; FrmControl must not be null
  // when this is called.
  TComponent* Made(const std::string& name) const { return FrmControl->FindComponent(name); }
};

// This font text is used wherever a layout needs a valid font. The tests check that its navy
// colour and size 10 reach the controls that read it.
constexpr char kFont[] = "Color=clNavy#Size=10#Name=DejaVu;Sans#Style=fsBold|";

TEST_F(ControlWindow, DesignedFrameSurroundsTheContentAndGoesWithShowFrame) {
  // Constructed directly rather than through Application->CreateForm, so no config.dat is read and
  // every value below is the designed one.
  std::unique_ptr<TFrmControl> w(new TFrmControl(nullptr));  // without its creation handler
  EXPECT_EQ(w->BorderStyle(), bsNone);
  EXPECT_EQ(w->FormStyle(), fsStayOnTop);
  EXPECT_EQ(w->Caption(), "FrmControl");
  EXPECT_EQ(w->Font().Height(), -11);
  EXPECT_EQ(w->Label35->Caption(), "Welcome to you");
  EXPECT_EQ(w->Label36->Font().Color, clWhite);
  // Each control has bounds with the frame shown and bounds with it hidden; an empty rectangle
  // means the control must be invisible in that mode.
  const struct {
    TControl* control;
    TRect framed;
    TRect bare;  // with the frame hidden; empty: not shown then
  } cases[] = {
      {w.get(), Bounds(321, 101, 344, 266), Bounds(321, 101, 344, 266)},
      {w->PnlTop, Bounds(0, 0, 344, 28), {}},
      {w->KoFullPicture6, Bounds(281, 0, 63, 28), Bounds(281, 0, 63, 28)},
      {w->KoFullPicture1, Bounds(0, 0, 281, 28), Bounds(0, 0, 281, 28)},
      {w->Ttl_BtnExit, Bounds(40, 7, 16, 16), Bounds(40, 7, 16, 16)},
      {w->Image1, Bounds(5, 5, 18, 18), Bounds(5, 5, 18, 18)},
      {w->KoPicLeft, Bounds(0, 28, 4, 234), {}},
      {w->KoPicRight, Bounds(340, 28, 4, 234), {}},
      {w->PnlBottom, Bounds(0, 262, 344, 4), {}},
      {w->KoPicBottom, Bounds(0, 0, 344, 4), Bounds(0, 0, 344, 4)},
      {w->PnlMain, Bounds(4, 28, 336, 234), Bounds(0, 0, 344, 266)},
  };
  // The framed mode is checked first, then the bare one on the same window. In framed mode,
  // PnlMain at (4, 28) with size 336x234 sits inside the 4-pixel side pictures, the 28-pixel top
  // and the 4-pixel bottom: 4+336+4 = 344 and 28+234+4 = 266. In bare mode it fills all 344x266.
  for (bool framed : {true, false}) {
    w->ShowFrame(framed);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.control->Name() + (framed ? " framed" : " bare"));
      const TRect want = framed ? c.framed : c.bare;
      // Controls with no bare bounds are only checked for being hidden, not for their position.
      if (want.IsEmpty()) {
        EXPECT_FALSE(c.control->Visible());
      } else {
        EXPECT_EQ(c.control->BoundsRect(), want);
      }
    }
  }
  // The artwork in the frame's sizes.
  EXPECT_EQ(w->KoFullPicture1->KoLoadPicture().Width(), 11);
  EXPECT_EQ(w->KoFullPicture1->KoLoadPicture().Height(), 28);
  EXPECT_EQ(w->KoPicLeft->KoLoadPicture().Width(), 4);
  EXPECT_EQ(w->KoPicBottom->KoLoadPicture().Width(), 640);
  EXPECT_EQ(w->Ttl_BtnExit->Picture().Width(), 16);
  // The main panel carries no picture of its own by design.
  EXPECT_TRUE(w->PnlMain->KoLoadPicture().Empty());
}

TEST_F(ControlWindow, AnyButtonOnTheTitleDragsTheWindowButNotOnTheIconCloseButtonOrContent) {
  std::unique_ptr<DragRecordingWindow> w(new DragRecordingWindow(nullptr));
  const struct {
    const char* what;
    TWinControl* target;
    int x, y;
    UINT press;
    bool drags;
  } cases[] = {
      {"title picture", w->KoFullPicture1, 250, 14, WM_LBUTTONDOWN, true},
      {"title picture, right button", w->KoFullPicture1, 250, 14, WM_RBUTTONDOWN, true},
      {"shadow label", w->KoFullPicture1, 27, 9, WM_LBUTTONDOWN, true},
      {"white label", w->KoFullPicture1, 32, 10, WM_MBUTTONDOWN, true},
      {"right title part", w->KoFullPicture6, 10, 10, WM_LBUTTONDOWN, true},
      {"icon", w->KoFullPicture1, 8, 8, WM_LBUTTONDOWN, false},
      {"close button", w->KoFullPicture6, 45, 12, WM_LBUTTONDOWN, false},
      {"content", w->PnlMain, 50, 50, WM_LBUTTONDOWN, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case so that one case's drag cannot be counted for another.
    w->drags = 0;
    // Coordinates are client coordinates of the target. The icon Image1 spans (5, 5) to (23, 23),
    // which contains (8, 8); the close button at (40, 7) size 16 inside the right title part
    // contains (45, 12). Clicks at either point must not drag.
    c.target->Perform(c.press, 0, MAKELPARAM(c.x, c.y));
    // Each button's release message is its press message plus one, so every case sends a full
    // press-and-release pair for the same button.
    c.target->Perform(c.press + 1, 0, MAKELPARAM(c.x, c.y));
    // A title press must start exactly one drag, whichever button is pressed.
    EXPECT_EQ(w->drags, c.drags ? 1 : 0);
  }
}

TEST(ControlWindowTables, ItemNumbersAndSettingChoices) {
  // Turns the parsed number, or the conversion error's text, into a string so that both can be
  // compared in the same table.
  const auto number = [](const std::string& text) {
    try {
      return std::to_string(ItemNumber(text));
    } catch (const EConvertError& e) {
      return std::string(e.what());
    }
  };
  const auto bevel = [](int key) {
    // Each lookup starts from a sentinel and returns "keeps" when it reports failure. This shows
    // that unknown keys leave the output value unchanged.
    TBevelShape s = bsBox;
    return BevelShapeOf(key, s) ? std::to_string(s) : "keeps";
  };
  const auto brush = [](int key) {
    TBrushStyle s = bsSolid;
    return BrushStyleOf(key, s) ? std::to_string(s) : "keeps";
  };
  const auto shape = [](int key) {
    TShapeType s = stRectangle;
    return ShapeTypeOf(key, s) ? std::to_string(s) : "keeps";
  };
  const auto scroll = [](int key) {
    TKoStyle s = KoBToT;
    return KoStyleOf(key, s) ? std::to_string(s) : "keeps";
  };
  // ItemNumberText cuts at the first underscore, so "Pic_1_2" leaves "1_2"; a name with no
  // underscore is used whole. Hexadecimal text and values beyond int are rejected. The
  // AniTextNumberText cases fit dropping the first eight characters: "AniLbl_x12" leaves "12",
  // while "12345678" leaves "".
  const struct {
    std::string got, want;
  } cases[] = {
      {number(ItemNumberText("Pic_7")), "7"},
      {number(ItemNumberText("Pic_x")), "'x' is not a valid integer value"},
      {number(ItemNumberText("Pic_1_2")), "'1_2' is not a valid integer value"},
      {number(ItemNumberText("12")), "12"},
      {number(ItemNumberText("Pic_")), "'' is not a valid integer value"},
      {number(ItemNumberText("Pic_0x1")), "'0x1' is not a valid integer value"},
      {number(ItemNumberText("Pic_99999999999")), "'99999999999' is not a valid integer value"},
      {number(AniTextNumberText("AniLbl_x12")), "12"},
      {number(AniTextNumberText("12345678")), "'' is not a valid integer value"},
      {bevel(0), std::to_string(bsBottomLine)},
      {bevel(1), std::to_string(bsBox)},
      {bevel(2), std::to_string(bsFrame)},
      {bevel(3), std::to_string(bsLeftLine)},
      {bevel(4), std::to_string(bsRightLine)},
      {bevel(5), std::to_string(bsSpacer)},
      {bevel(6), std::to_string(bsTopLine)},
      {bevel(7), "keeps"},
      {brush(0), std::to_string(bsSolid)},
      {brush(7), std::to_string(bsDiagCross)},
      {brush(8), "keeps"},
      {brush(-1), "keeps"},
      {shape(0), std::to_string(stRectangle)},
      {shape(1), std::to_string(stSquare)},
      {shape(5), std::to_string(stCircle)},
      {shape(9), "keeps"},
      {scroll(0), std::to_string(KoBToT)},
      {scroll(1), std::to_string(KoLToR)},
      {scroll(2), std::to_string(KoRToL)},
      {scroll(3), std::to_string(KoTToB)},
      {scroll(4), "keeps"},
  };
  // The case index goes into the failure message because the table rows carry no labels of their
  // own.
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

TEST_F(ControlWindow, AFileWithoutItsSectionsGivesTheDefaults) {
  // An empty config.dat: every value checked below comes from the defaults used when a section or
  // key is absent.
  WriteConfig({});
  Application->CreateForm(FrmControl);
  TFrmControl& w = *FrmControl;
  EXPECT_EQ(w.ClientWidth(), 320);
  EXPECT_EQ(w.ClientHeight(), 240);
  EXPECT_EQ(w.PnlMain->Color(), clWhite);
  EXPECT_EQ(w.Label35->Caption(), "");
  EXPECT_EQ(w.Label36->Caption(), "");
  EXPECT_EQ(w.Image1->Picture().Width(), 16);
  EXPECT_EQ(w.Position(), poScreenCenter);
  EXPECT_TRUE(w.PnlTop->Visible());
  // Without NoteMain_ComRadcom, roaming is switched on.
  EXPECT_EQ(w.RoamRunning, 1);
  EXPECT_EQ(AniSpeed, 0);
  EXPECT_EQ(w.PnlMain->ControlCount(), 0);
  EXPECT_EQ(w.ConfigFile, Folder() + "config.dat");
  // Missing sections are not errors, so no message box is recorded.
  EXPECT_TRUE(boxes.empty());
  w.Show();
  EXPECT_TRUE(PumpUntil([&] { return w.Showing(); }));
  // Centred on the screen: a 1280-pixel-wide screen gives (1280 - 320) / 2 = 480.
  EXPECT_EQ(w.Left(), (Screen->Width() - 320) / 2);
}

TEST_F(ControlWindow, WindowSectionSetsFramePlaceTitleAndIcon) {
  // The icon key accepts this plain text file, and the picture then holds a TIcon, as checked
  // below.
  const std::string icon = WriteFile("readme.txt", "text");
  TFrmControl& w = Open({"[PnlMain]", "NoteMain_ComStyle=1", "NoteMain_EdtWidth=200", "NoteMain_EdtHeight=100",
                         "NoteMain_ColorBox=clNavy", "NoteMain_EdtName=Hello", "NoteMain_LblIco=" + icon,
                         "NoteMain_ComStart=4", "NoteMain_ComAni=2"});
  // NoteMain_ComStyle=1 hides the title panel, so PnlMain fills the whole 200x100 window starting
  // at (0, 0).
  EXPECT_FALSE(w.PnlTop->Visible());
  EXPECT_EQ(w.PnlMain->BoundsRect(), Bounds(0, 0, 200, 100));
  EXPECT_EQ(w.PnlMain->Color(), clNavy);
  EXPECT_EQ(w.Label35->Caption(), "Hello");
  // Both title labels take the caption from NoteMain_EdtName.
  EXPECT_EQ(w.Label36->Caption(), "Hello");
  // NoteMain_ComStart=4 puts the window in the bottom-right corner, so its right and bottom edges
  // meet the screen's.
  EXPECT_EQ(w.Left(), Screen->Width() - 200);
  EXPECT_EQ(w.Top(), Screen->Height() - 100);
  EXPECT_EQ(AniSpeed, 2);
  EXPECT_EQ(w.RoamRunning, 0);
  EXPECT_EQ(w.Image1->Picture().Width(), 16);
  EXPECT_NE(dynamic_cast<TIcon*>(w.Image1->Picture().Graphic()), nullptr);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ControlWindow, PlacesAndAMissingIconFile) {
  const struct {
    const char* start;
    int left, top;
  } cases[] = {{"1", 0, 0}, {"2", -1, 0}, {"3", 0, -1}, {"x", 321, 101}, {"", 321, 101}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    TFrmControl& w = Open({"[PnlMain]", std::string("NoteMain_ComStart=") + c.start,
                           "NoteMain_LblIco=" + Folder() + "missing.txt", "NoteMain_ComStyle=2"});
    // No width or height is set, so the far-edge place uses the default 320x240 size: Screen width
    // - 320, Screen height - 240.
    EXPECT_EQ(w.Left(), c.left < 0 ? Screen->Width() - 320 : c.left);
    EXPECT_EQ(w.Top(), c.top < 0 ? Screen->Height() - 240 : c.top);
    EXPECT_EQ(w.Position(), poDesigned);
    EXPECT_TRUE(w.PnlTop->Visible());
    // A missing icon file leaves the designed, non-icon picture in place.
    EXPECT_EQ(dynamic_cast<TIcon*>(w.Image1->Picture().Graphic()), nullptr);  // the designed one
    // Each loop pass creates a new form, so the previous one is freed and the global cleared
    // first; otherwise the teardown check on FrmControl would fail.
    w.Free();
    FrmControl = nullptr;
  }
}

TEST_F(ControlWindow, ItemsAreMadeInOrderWithTheirSettings) {
  const std::string pic = WritePicture("p.bmp", 30, 20, 0xFF0000);
  // Mixed line endings, checked below to come back as CRLF throughout.
  const std::string text = WriteFile("lines.txt", "one\r\ntwo\n");
  TFrmControl& w = Open(Join(
      Items({"TPicture:Pic_7", "TStaticText:Lbl_3", "TAniText:Scroll", "TUrlText:Url_2", "TBevel:Bev_1",
             "TShape:Shp_20", "TButton:Btn_4"}),
      {"[Pic_7]", "Pic_EdtTop=5", "Pic_EdtLeft=6", "Pic_EdtWidth=99", "Pic_ComAutosize=0", "Pic_EdtPicture=" + pic,
       "[Lbl_3]", "StaticLbl_EdtCaption=Raised", "StaticLbl_ComColor=clYellow", std::string("StaticLbl_EdtFont=") + kFont,
       "StaticLbl_EdtTop=40", "[Scroll]", "AniLbl_EdtName=AniLbl__12", "AniLbl_EdtText=" + text,
       std::string("AniLbl_EdtFont=") + kFont, "AniLbl_ComColor=clSilver", "AniLbl_ComAniStyle=2",
       "AniLbl_EdtInterval=50", "AniLbl_ComBorder=1", "AniLbl_EdtWidth=100", "AniLbl_EdtHeight=40", "[Url_2]",
       "URLLbl_EdtCaption=Site", "URLLbl_EdtUrl=https://example.org/", "URLLbl_Font=Color=clGreen#Size=9",
       "URLLbl_EdtTop=70", "[Bev_1]", "Bevel_ComShape=6", "Bevel_ComStyle=1", "Bevel_EdtWidth=50",
       "Bevel_EdtHeight=2", "[Shp_20]", "Shape_EdtColor=clRed", "Shape_ComBrushStyle=3", "Shape_ComShapeStyle=9",
       "[Btn_4]", "Button_EdtCaption=OK", std::string("Button_EdtFont=") + kFont, "Button_ComHotTrack=0",
       "Button_EdtWidth=60", "Button_EdtHeight=24"}));
  // The streamed message is evaluated only if the check fails, and then boxes is not empty, so
  // front() has an element to return.
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  // The arrays are indexed by the number after the section name's underscore: Pic_7 goes to
  // Images[7].
  TImage* image = w.Images[7];
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Name(), "Pic_7");
  // Bounds(left, top, width, height): left 6 and top 5 come from the keys, but the 30x20 size
  // comes from the picture, not from Pic_EdtWidth=99.
  EXPECT_EQ(image->BoundsRect(), Bounds(6, 5, 30, 20));  // sized by the picture
  EXPECT_TRUE(image->Stretch());
  TRzLabel* label = w.StaticTexts[3];
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Caption(), "Raised");
  EXPECT_EQ(label->TextStyle(), tsRaised);
  EXPECT_EQ(label->HighlightColor(), clYellow);
  EXPECT_EQ(label->Font().Color, clNavy);
  EXPECT_EQ(label->Top(), 40);
  // The index 12 comes from AniLbl_EdtName=AniLbl__12, not from the section name Scroll.
  TKoPanel* panel = w.AniTexts[12];
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Name(), "Scroll");
  // AniLbl_ComAniStyle=2 maps to KoRToL, the same mapping as scroll(2) in the table test.
  EXPECT_EQ(panel->KoStyle(), KoRToL);
  EXPECT_EQ(panel->KoInterval(), 50);
  EXPECT_TRUE(panel->KoEnabled());
  EXPECT_EQ(panel->BorderStyle(), bsSingle);
  // The bare "\n" in the file has been turned into "\r\n".
  EXPECT_EQ(panel->KoText().Text(), "one\r\ntwo\r\n");
  EXPECT_EQ(panel->KoFont().Size, 10);
  EXPECT_EQ(panel->Color(), clSilver);
  EXPECT_TRUE(panel->KoTransparent());
  TkoURLLabel* url = w.UrlTexts[2];
  ASSERT_NE(url, nullptr);
  EXPECT_EQ(url->Caption(), "Site");
  EXPECT_EQ(url->URL(), "https://example.org/");
  // The link and hover colours have no keys in this section, so these are the values used when
  // they are absent.
  EXPECT_EQ(url->FontLinkColor(), clRed);
  EXPECT_EQ(url->FontHoverColor, clBlue);
  // The green from URLLbl_Font wins over the link colour for the label's own font.
  EXPECT_EQ(url->Font().Color, clGreen);  // the font text shows first
  EXPECT_EQ(url->Font().Style, 0u);
  TkoBevel* bevel = w.Bevels[1];
  ASSERT_NE(bevel, nullptr);
  // Bevel_ComShape=6 gives bsTopLine, as bevel(6) does in the table test; Bevel_ComStyle=1 gives
  // bsRaised.
  EXPECT_EQ(bevel->Shape(), bsTopLine);
  EXPECT_EQ(bevel->Style(), bsRaised);
  TkoShape* shape = w.Shapes[20];
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->Brush().Color, clRed);
  // Shape_ComShapeStyle=9 is unknown, so the shape keeps stRectangle, matching the "keeps" case
  // for shape(9).
  EXPECT_EQ(shape->Brush().Style, bsVertical);
  EXPECT_EQ(shape->Shape(), stRectangle);
  TRzBitBtn* button = w.Buttons[4];
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Caption(), "OK");
  // The button's colour and hot tracking are not taken from Button_ComHotTrack=0.
  EXPECT_EQ(button->Color(), clBlack);
  EXPECT_TRUE(button->HotTrack());
  // Made in order, each above the ones before.
  std::vector<std::string> order;
  // Child order equals creation order, and later children are drawn above earlier ones.
  for (int i = 0; i < w.PnlMain->ControlCount(); ++i) order.push_back(w.PnlMain->Controls(i)->Name());
  EXPECT_EQ(order, (std::vector<std::string>{"Pic_7", "Lbl_3", "Scroll", "Url_2", "Bev_1", "Shp_20", "Btn_4"}));
}

// Each layout stops (with one error box) or skips where shown; Made lists
// the sections that have a control afterwards, Absent those that have none.
TEST_F(ControlWindow, BadItemsStopOrAreSkippedWhereTheyShould) {
  const std::string pic = WritePicture("p.bmp", 10, 10, 0x00FF00);
  const std::string bevel = "Bevel_EdtWidth=9";
  const struct {
    const char* what;
    std::vector<std::string> lines;
    // The number of error boxes expected: each stop shows exactly one, and a quiet skip shows
    // none.
    int boxes;
    std::vector<std::string> made, absent;
  } cases[] = {
      {"an empty class ends the list",
       {"[PictureText]", "Number=5", "ItemClass0=TBevel", "ItemName0=B_1", "ItemClass1=TBevel", "ItemName1=B_2",
        "ItemClass3=TBevel", "ItemName3=B_3"},
       0, {"B_1", "B_2"}, {"B_3"}},
      {"unknown and lower-case classes, empty pictures are skipped",
       Join(Items({"tpicture:P_1", "TWidget:W_1", "TPicture:P_2", "TSkinPic:S_1", "TBevel:B_1"}),
            {"[P_1]", "Pic_EdtPicture=" + pic}),
       0, {"B_1"}, {"P_1", "W_1", "P_2", "S_1"}},
      {"numbers outside 1 to 20 are skipped",
       Join(Items({"TBevel:B_0", "TBevel:B_21", "TBevel:B_-3", "TAniText:A_1", "TBevel:B_20"}),
            {"[A_1]", "AniLbl_EdtName=12345678100", std::string("AniLbl_EdtFont=") + kFont, "AniLbl_ComColor=clRed"}),
       0, {"B_20"}, {"B_0", "B_21", "B_-3", "A_1"}},
      {"a letter for the number stops", Items({"TBevel:B_1", "TBevel:B_x", "TBevel:B_2"}), 1, {"B_1"}, {"B_x", "B_2"}},
      {"a second underscore stops", Items({"TBevel:B_1_2", "TBevel:B_2"}), 1, {}, {"B_1_2", "B_2"}},
      {"a missing section name stops", {"[PictureText]", "Number=2", "ItemClass0=TShape", "ItemClass1=TBevel",
                                        "ItemName1=B_1"}, 1, {}, {"B_1"}},
      {"a duplicate name stops at the second", Items({"TBevel:B_1", "TShape:B_1", "TBevel:B_2"}), 1, {"B_1"},
       {"B_2"}},
      {"a designed control's name stops", Items({"TBevel:PnlMain_1", "TBevel:B_2"}), 0, {"PnlMain_1", "B_2"}, {}},
      {"an invalid component name stops", Items({"TBevel:1_1", "TBevel:B_2"}), 1, {}, {"B_2"}},
      {"a missing picture stops", Join(Items({"TPicture:P_1", "TBevel:B_1"}), {"[P_1]", "Pic_EdtPicture=/nowhere.bmp"}),
       1, {}, {"B_1"}},
      {"a broken picture stops",
       Join(Items({"TPicture:P_1", "TBevel:B_1"}), {"[P_1]", "Pic_EdtPicture=" + WriteFile("bad.bmp", "BMnot")}), 1,
       {}, {"B_1"}},
      {"a bad shape colour stops", Join(Items({"TShape:S_1", "TBevel:B_1"}), {"[S_1]", "Shape_EdtColor=clPinkish"}),
       1, {"S_1"}, {"B_1"}},
      {"a button without its font stops", Items({"TButton:K_1", "TBevel:B_1"}), 1, {"K_1"}, {"B_1"}},
      {"a scrolling text without its name key stops", Items({"TAniText:A_1", "TBevel:B_1"}), 1, {}, {"A_1", "B_1"}},
      {"a missing text file stops",
       Join(Items({"TAniText:A_1", "TBevel:B_1"}),
            {"[A_1]", "AniLbl_EdtName=AniLbl_x1", std::string("AniLbl_EdtFont=") + kFont, "AniLbl_ComColor=clRed",
             "AniLbl_EdtText=/nowhere.txt"}),
       1, {"A_1"}, {"B_1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared per case because the fixture collects boxes across every form created in a test.
    boxes.clear();
    Open(c.lines);
    EXPECT_EQ(static_cast<int>(boxes.size()), c.boxes) << (boxes.empty() ? "" : boxes.front());
    for (const std::string& name : c.made) EXPECT_NE(Made(name), nullptr) << name;
    for (const std::string& name : c.absent) EXPECT_EQ(Made(name), nullptr) << name;
    // No item number maps to slot 0, so Bevels[0] stays null in every case.
    EXPECT_EQ(FrmControl->Bevels[0], nullptr);
    // Whether the layout stopped or not, the window must still be able to show.
    FrmControl->Show();
    EXPECT_TRUE(PumpUntil([] { return FrmControl->Showing(); }));
    FrmControl->Free();
    FrmControl = nullptr;
  }
}

// A picture, skin or text file named by a FIFO without a writer, a device or
// a folder cannot be opened: the loading stops at once at that item with the
// file's open error, and the window opens. A title icon from one is none.
TEST_F(ControlWindow, PicturesAndTextsThatAreNoRegularFileStopTheLoadingAtOnce) {
  // Separate folders give the skin files and the picture files their own extensions; index k pairs
  // the same kind of non-regular file from each set.
  TempDir bmps, jpgs;
  const std::vector<NonRegularFile> skins = MakeNonRegularFiles(bmps, ".bmp"), pictures = MakeNonRegularFiles(jpgs, ".jpg");
  for (size_t k = 0; k < skins.size(); ++k) {
    // A folder fails with a different system reason text than a FIFO or a device.
    const std::string reason = skins[k].kind == "folder" ? "Is a directory" : "Not a regular file";
    const struct {
      const char* item;
      std::string path;
      std::vector<std::string> lines;
    } cases[] = {
        {"picture", pictures[k].path, Join(Items({"TPicture:P_1", "TBevel:B_1"}), {"[P_1]", "Pic_EdtPicture=" + pictures[k].path})},
        {"scrolling text", pictures[k].path,
         Join(Items({"TAniText:A_1", "TBevel:B_1"}),
              {"[A_1]", "AniLbl_EdtName=AniLbl_x1", std::string("AniLbl_EdtFont=") + kFont, "AniLbl_ComColor=clRed",
               "AniLbl_EdtText=" + pictures[k].path})},
        {"skin", skins[k].path, Join(Items({"TSkinPic:S_1", "TBevel:B_1"}), {"[S_1]", "FrmPic_EdtPic=" + skins[k].path})},
        {"background picture", pictures[k].path,
         Join(Items({"TSkinPic:S_1", "TBevel:B_1"}), {"[S_1]", "FrmPic_EdtPic=" + pictures[k].path})},
        {"title icon", "", {"[PnlMain]", "NoteMain_LblIco=" + pictures[k].path}},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.item) + " from " + skins[k].kind);
      boxes.clear();
      // The open must return promptly; for the title icon case, which has no expected path, the
      // picture path is passed instead.
      ASSERT_TRUE(ReturnsPromptly([&] { Open(c.lines); }, c.path.empty() ? pictures[k].path : c.path));
      ASSERT_NE(FrmControl, nullptr);
      // A title icon that cannot be opened is dropped without any message box.
      if (c.path.empty()) {
        EXPECT_TRUE(boxes.empty()) << boxes.front();
      } else {
        ASSERT_EQ(boxes.size(), 1u);
        // The single box must name the path and the reason in the form of a file-open error.
        EXPECT_NE(boxes[0].find("Cannot open file \"" + c.path + "\". " + reason), std::string::npos) << boxes[0];
        // The stop happens at the failing item, so the bevel listed after it is never made.
        EXPECT_EQ(Made("B_1"), nullptr);
      }
      FrmControl->Show();
      EXPECT_TRUE(PumpUntil([] { return FrmControl->Showing(); }));
      FrmControl->Free();
      FrmControl = nullptr;
    }
  }
}

TEST_F(ControlWindow, AFailingItemKeepsWhatItsCreatorMadeBeforeTheError) {
  // The section has no StaticLbl_EdtTop. The one box carries the empty-text conversion error, and
  // the label keeps what was set before that point.
  Open(Join(Items({"TStaticText:Lbl_1", "TBevel:B_1"}),
            {"[Lbl_1]", "StaticLbl_EdtCaption=Hi", "StaticLbl_EdtLeft=7", std::string("StaticLbl_EdtFont=") + kFont}));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("'' is not a valid integer value"), std::string::npos) << boxes[0];
  TRzLabel* label = FrmControl->StaticTexts[1];
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Caption(), "Hi");
  EXPECT_EQ(label->Left(), 7);
  EXPECT_NE(label->Font().Size, 10);  // the font text came after the colour
  // The stop also skips every item after the failing one.
  EXPECT_EQ(FrmControl->Bevels[1], nullptr);
  FrmControl->Free();
  FrmControl = nullptr;

  // A link label without its font keeps caption, target and colours, in the window's font, underlined.
  boxes.clear();
  // With no URLLbl_Font key, one box is shown, yet the caption, target and link colour already set
  // are kept.
  Open(Join(Items({"TUrlText:U_1"}), {"[U_1]", "URLLbl_EdtCaption=Go", "URLLbl_EdtUrl=x", "URLLbl_ComLink=clGreen"}));
  ASSERT_EQ(boxes.size(), 1u);
  TkoURLLabel* url = FrmControl->UrlTexts[1];
  ASSERT_NE(url, nullptr);
  EXPECT_EQ(url->Caption(), "Go");
  EXPECT_EQ(url->URL(), "x");
  EXPECT_EQ(url->Font().Color, clGreen);
  EXPECT_EQ(url->Font().Style, static_cast<TFontStyles>(fsUnderline));
  EXPECT_EQ(url->Font().Name, FrmControl->Font().Name);
  FrmControl->Free();
  FrmControl = nullptr;

  // With only its font it shows an empty caption at 0, 0 with an empty target.
  boxes.clear();
  // With only the font given, missing caption, target and coordinates are not errors, unlike the
  // missing top of a static label above.
  Open(Join(Items({"TUrlText:U_1"}), {"[U_1]", std::string("URLLbl_Font=") + kFont}));
  EXPECT_TRUE(boxes.empty());
  url = FrmControl->UrlTexts[1];
  ASSERT_NE(url, nullptr);
  EXPECT_EQ(url->Caption(), "");
  EXPECT_EQ(url->URL(), "");
  EXPECT_EQ(url->Left(), 0);
  EXPECT_EQ(url->Top(), 0);
}

TEST_F(ControlWindow, AScrollingTextWhosePathIsTheBareDataFolderKeepsItsOwnText) {
  Open(Join(Items({"TAniText:A_1", "TAniText:A_2"}),
            {"[A_1]", "AniLbl_EdtName=AniLbl_x1", std::string("AniLbl_EdtFont=") + kFont, "AniLbl_ComColor=clRed",
             "AniLbl_EdtText=" + Folder(), "[A_2]", "AniLbl_EdtName=AniLbl_x2",
             std::string("AniLbl_EdtFont=") + kFont, "AniLbl_ComColor=clRed"}));
  EXPECT_TRUE(boxes.empty());
  ASSERT_NE(FrmControl->AniTexts[1], nullptr);
  ASSERT_NE(FrmControl->AniTexts[2], nullptr);
  // A path that is just the data folder leaves the panel's designed text in place and shows no
  // box.
  EXPECT_GT(FrmControl->AniTexts[1]->KoText().Count(), 0);  // the panel's own text
  EXPECT_EQ(FrmControl->AniTexts[2]->KoText().Count(), 0);  // an empty path: no lines
}

TEST_F(ControlWindow, AHugeTextFileIsCutToWholeLinesTheScrollingPanelCanKeepUp) {
  std::string big;
  // Builds at least 10 MiB of numbered CRLF lines so that the cut can be checked by line number.
  for (int i = 0; big.size() < 10 * 1024 * 1024; ++i) big += "line " + std::to_string(i) + " of a long file\r\n";
  Open(Join(Items({"TAniText:A_1"}), {"[A_1]", "AniLbl_EdtName=AniLbl_x1", std::string("AniLbl_EdtFont=") + kFont,
                                      "AniLbl_ComColor=clRed", "AniLbl_EdtText=" + WriteFile("big.txt", big)}));
  ASSERT_NE(FrmControl->AniTexts[1], nullptr);
  const TStringList& lines = FrmControl->AniTexts[1]->KoText();
  ASSERT_GT(lines.Count(), 1000);
  // At most 64 KiB of text is kept. Line numbers run from 0 up to Count() - 1 with nothing
  // missing, so the kept lines are the file's first whole lines.
  EXPECT_LE(lines.Text().size(), 64u * 1024);
  EXPECT_EQ(lines[0], "line 0 of a long file");
  EXPECT_EQ(lines[lines.Count() - 1], "line " + std::to_string(lines.Count() - 1) + " of a long file");
  FrmControl->Show();
  EXPECT_TRUE(PumpUntil([] { return FrmControl->Showing(); }));
}

TEST_F(ControlWindow, AbsurdSizesAreHeldWithinTheLargestWindow) {
  // The sizes are out of range in both directions: a width far above the screen, negative heights,
  // and left and size values near the int limits.
  Open(Join({"[PnlMain]", "NoteMain_EdtWidth=1000000", "NoteMain_EdtHeight=-40"},
            Join(Items({"TShape:S_1", "TBevel:B_1"}), {"[S_1]", "Shape_EdtWidth=100000", "Shape_EdtHeight=-5",
                                                       "[B_1]", "Bevel_EdtLeft=-2000000000",
                                                       "Bevel_EdtWidth=2000000000", "Bevel_EdtHeight=2000000000"})));
  const int largest = std::max(Screen->MaxTrackWidth(), Screen->MaxTrackHeight());
  // Window width 1000000 is held at the largest tracking width, and height -40 is raised to 0.
  EXPECT_EQ(FrmControl->Width(), Screen->MaxTrackWidth());
  EXPECT_EQ(FrmControl->Height(), 0);
  // Child controls are held at the larger of the two tracking limits, not at the width limit
  // alone.
  EXPECT_EQ(FrmControl->Shapes[1]->Width(), largest);
  EXPECT_EQ(FrmControl->Shapes[1]->Height(), 0);
  EXPECT_EQ(FrmControl->Bevels[1]->Height(), largest);
  // Gives the zero-height window some area so that showing it actually paints the oversized
  // children.
  FrmControl->SetClientHeight(100);
  FrmControl->Show();
  EXPECT_TRUE(PumpUntil([] { return FrmControl->Showing(); }));
  FrmControl->PnlMain->Invalidate();
  // Painting must finish, and must not raise any error box, with these held sizes in place.
  EXPECT_TRUE(PumpUntil([] { return !FrmControl->PnlMain->HasPendingUpdate(); }));  // painted
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ControlWindow, ButtonsReadTheirActionAtClickTime) {
  std::vector<TMessageBoxRequest> requests;
  // Captures every message box instead of showing it, and answers each one with IDOK.
  SetMessageBoxHook([&](const TMessageBoxRequest& r) {
    requests.push_back(r);
    return IDOK;
  });
  const std::vector<std::string> layout =
      Join(Items({"TButton:Btn_1"}), {"[Btn_1]", std::string("Button_EdtFont=") + kFont, "Button_ComClickEvent=1"});
  TFrmControl& w = Open(layout);
  TRzBitBtn* button = w.Buttons[1];
  ASSERT_NE(button, nullptr);
  // Calls the click handler directly. Action 1 shows one box with empty text and caption and these
  // flags, and leaves the application running.
  button->OnClick(button);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Text, "");
  EXPECT_EQ(requests[0].Caption, "");
  EXPECT_EQ(requests[0].Flags, 0x30u);
  EXPECT_FALSE(Application->Terminated());

  // config.dat is rewritten after the window exists, so the next click only sees the change if it
  // rereads the file at click time.
  std::vector<std::string> changed = layout;
  std::replace(changed.begin(), changed.end(), std::string("Button_ComClickEvent=1"),
               std::string("Button_ComClickEvent=5"));
  changed.push_back("Button_EdtClickMsg=Hello");
  WriteConfig(changed);
  button->OnClick(button);
  // Action 5 with a message shows no box and does not end the application.
  EXPECT_EQ(requests.size(), 1u);
  EXPECT_FALSE(Application->Terminated());

  // Replaces the message line and removes the action 5 line, leaving action 0 as the only action
  // key.
  changed.back() = "Button_ComClickEvent=0";
  std::erase(changed, std::string("Button_ComClickEvent=5"));
  WriteConfig(changed);
  w.Show();
  button->OnClick(button);
  // Action 0 ends the application and hides the window.
  EXPECT_TRUE(Application->Terminated());
  EXPECT_FALSE(w.Visible());
}

TEST(Roaming, StepsAndEdgePushes) {
  // A fixed screen size so that edge contact can be computed exactly from each case's rectangle.
  const int SW = 1280, SH = 800;
  const struct {
    const char* what;
    TRect place;
    int direction, drawn;
    TPoint to;
    int directionAfter;
  } cases[] = {
      {"middle: straight up", Bounds(500, 300, 200, 100), 0, 5, {500, 298}, 0},
      {"each direction", Bounds(500, 300, 200, 100), 6, 5, {498, 302}, 6},
      {"top reached", Bounds(500, 0, 200, 100), 0, 3, {502, 2}, 3},
      {"top left corner", Bounds(0, 0, 200, 100), 0, 7, {4, 4}, 7},
      {"right edge", Bounds(1080, 300, 200, 100), 3, 1, {1076, 300}, 1},
      {"bottom edge back into it", Bounds(500, 700, 200, 100), 2, 2, {500, 700}, 2},
      {"larger than the screen jitters", Bounds(-10, -10, 2000, 1000), 0, 5, {-8, -12}, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int direction = c.direction;
    // The lambda stands in for the random draw. The cases fit this rule: only at an edge does the
    // drawn direction replace the old one, and the move is that direction's offset plus 2 pixels
    // away from each touched edge. For example, (1080, 300) touches the right edge at 1280; drawn
    // 1 gives -2, plus the push of -2, so the new left is 1076.
    const TPoint to = RoamStep(c.place, SW, SH, direction, [&] { return c.drawn; });
    EXPECT_EQ(to, c.to);
    EXPECT_EQ(direction, c.directionAfter);
  }
  // Directions 0 to 3 move 2 pixels up, left, down or right; 4 to 7 move 2 pixels along each
  // diagonal.
  const TPoint offsets[] = {{0, -2}, {-2, 0}, {0, 2}, {2, 0}, {-2, -2}, {2, -2}, {-2, 2}, {2, 2}};
  for (int d = 0; d < 8; ++d) EXPECT_EQ(DirectionOffset(d), offsets[d]) << d;
  // Speed 0 pauses 100 ms, 1 pauses 50 ms, 2 pauses 200 ms; 3 and any unknown value pause 1 ms.
  EXPECT_EQ(RoamPauseMs(0), 100u);
  EXPECT_EQ(RoamPauseMs(1), 50u);
  EXPECT_EQ(RoamPauseMs(2), 200u);
  EXPECT_EQ(RoamPauseMs(3), 1u);  // no pause of its own, but the processor is given away
  EXPECT_EQ(RoamPauseMs(-1), 1u);
}

TEST_F(ControlWindow, ClosingWhileRoamingStopsTheThreadBeforeTheWindowGoes) {
  // Passing true keeps ComRadcom out of the file, so roaming runs. Speed 3 gives the 1 ms pause
  // and ComStart=1 starts at (0, 0), so the first step must push the window off both edges.
  TFrmControl& w = Open({"[PnlMain]", "NoteMain_ComAni=3", "NoteMain_ComStart=1"}, true);
  ASSERT_EQ(w.RoamRunning, 1);
  ASSERT_NE(RoamThread, nullptr);
  w.Show();
  // From the top-left corner it is pushed away from both edges first.
  ASSERT_TRUE(PumpUntil([&] { return w.Left() != 0 && w.Top() != 0; }));
  // Closing ends the application and asks the roaming thread to stop before the window is freed.
  w.Close();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_TRUE(RoamThread->Terminated());
  // TearDown frees the window: the thread is joined first and both references are cleared.
}

}  // namespace
