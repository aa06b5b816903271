/*
 * Tests how creating TFrmMain reads the [Options], [Media] and [Music] sections of the config.
 * Load prepends "[Options]", writes the lines, creates a fresh form and frees the previous one
 * through form_. The tests show that the first option that fails to read reports one box and stops
 * the reading: later options keep their defaults and the lists stay unread. The exit options are
 * the exception and are read anyway. Without an [Options] section, nothing is read at all.
 */
#include <memory>
#include <set>

#include "platform/core/Colors.h"
#include "player/MainUnit.h"
#include "tests/player/windows/ShowFixture.h"

namespace {

// The font spec separates its fields with '#'. A ';' in the name reads as a space, so the name
// comes back as "DejaVu Sans".
const char* const kFont = "G_LblCaptionFont=Color=clYellow#Size=20#Name=DejaVu;Sans#Style=fsBold|";

class ShowOptions : public ShowFixture {
 protected:
  // The show window as FormCreate leaves it, from Options lines plus others.
  TFrmMain& Load(std::vector<std::string> options, const std::vector<std::string>& rest = {}) {
    // rest is appended after the options, so it must open its own section, as the [Media] and
    // [Music] lines do.
    options.insert(options.begin(), "[Options]");
    options.insert(options.end(), rest.begin(), rest.end());
    WriteConfig(options);
    form_.reset(TForm::Create<TFrmMain>(nullptr));
    return *form_;
  }

  void TearDown() override {
    form_.reset();
    ShowFixture::TearDown();
  }

  // Collects every effect index from 0 to EffectNumbers-1 that is switched on.
  static std::set<int> Enabled(const TFrmMain& f) {
    std::set<int> on;
    for (int n = 0; n < EffectNumbers; ++n)
      if (f.EffectOn[static_cast<size_t>(n)]) on.insert(n);
    return on;
  }

  struct FreeForm {
    void operator()(TForm* f) const { f->Free(); }
  };
  std::unique_ptr<TFrmMain, FreeForm> form_;
};

// Without [Options], the timer keeps its 4000 ms default and all three exit checks stay on, so a
// move, click or key can still end the show.
TEST_F(ShowOptions, WithoutOptionsNothingIsReadNotEvenTheListsButTheShowCanBeLeft) {
  WriteConfig({"[Media]", "Number=2", "Item0=a.jpg", "Item1=b.jpg", "[Music]", "Number=1", "Item0=m.mp3"});
  form_.reset(TForm::Create<TFrmMain>(nullptr));
  TFrmMain& f = *form_;
  EXPECT_EQ(f.MediaCount, 0);
  EXPECT_EQ(f.MediaFiles.Count(), 0);
  EXPECT_EQ(f.MusicFiles.Count(), 0);
  EXPECT_EQ(f.Timer1->Interval(), 4000u);
  EXPECT_FALSE(f.Options.G_CheckCaption);
  EXPECT_TRUE(f.Options.G_CheckMove && f.Options.G_CheckClick && f.Options.G_CheckKey);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ShowOptions, DefaultsAndTheDwell) {
  TFrmMain& f = Load({kFont, "I_EdtTime=7"});
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  // I_EdtTime is in seconds: 7 gives a 7000 ms interval, and the timer is not running yet after
  // creation.
  EXPECT_EQ(f.Timer1->Interval(), 7000u);
  EXPECT_FALSE(f.Timer1->Enabled());
  const TShowOptions& o = f.Options;
  EXPECT_EQ(o.G_ComCaption, 4);
  EXPECT_TRUE(o.G_CheckCaption && o.G_CheckMove && o.G_CheckClick && o.G_CheckKey && o.G_CheckBoxSplash);
  EXPECT_TRUE(o.V_CheckMuteAudio && o.F_CheckMute);
  EXPECT_EQ(f.LblCaption->TextStyle(), tsRaised);
  EXPECT_EQ(f.LblCaption->Font().Color, clYellow);
  EXPECT_EQ(f.LblCaption->Font().Size, 20);
  EXPECT_EQ(f.LblCaption->Font().Name, "DejaVu Sans");
  EXPECT_EQ(f.LblCaption->Font().Style, fsBold);
  EXPECT_FALSE(f.BackGround->Visible());
  EXPECT_EQ(f.Color(), clBlack);
}

TEST_F(ShowOptions, CaptionLookAndPlace) {
  TFrmMain& f = Load({kFont, "G_CheckLine=0", "G_ColorCaption=clRed", "G_ComCaption=1", "G_CheckCaption=0"});
  // G_CheckLine=0 gives plain text, and G_ColorCaption sets both the highlight and the shadow
  // colour.
  EXPECT_EQ(f.LblCaption->TextStyle(), tsNormal);
  EXPECT_EQ(f.LblCaption->HighlightColor(), clRed);
  EXPECT_EQ(f.LblCaption->ShadowColor(), clRed);
  EXPECT_EQ(f.Options.G_ComCaption, 1);
  EXPECT_FALSE(f.Options.G_CheckCaption);
}

TEST_F(ShowOptions, EnabledEffects) {
  struct Case {
    const char* list;
    std::set<int> on;
    bool fails;
  };
  // An item counts only when a ';' ends it, so "1;2" enables only 1. Values out of range (150, -1)
  // are ignored without a box, and 0x10 reads as 16. An empty item or "x" reports one box and
  // stops the list, so in "3;;4;" the 4 is never enabled.
  const Case cases[] = {
      {"1;5;149;", {1, 5, 149}, false}, {"1;2", {1}, false},  {"", {}, false},
      {"3;;4;", {3}, true},             {"x;", {}, true},      {"150;-1;7;0x10;", {7, 16}, false},
  };
  for (const Case& c : cases) {
    boxes.clear();
    TFrmMain& f = Load({kFont, std::string("I_Effects=") + c.list});
    EXPECT_EQ(Enabled(f), c.on) << c.list;
    EXPECT_EQ(boxes.size(), c.fails ? 1u : 0u) << c.list;
    // A failure here ends the reading: the media list is not read.
    EXPECT_EQ(f.MediaCount, 0);
  }
}

TEST_F(ShowOptions, MasksOnlyWhenSwitchedOn) {
  EXPECT_EQ(Load({kFont, "I_CheckMask=0", "I_ImgMask=m1;m2;"}).MaskCount, 0);
  // Masks are numbered from 1, and ".jpg" is added to each one, so the empty item becomes ".jpg".
  // "rest" has no ending ';' and is dropped, leaving 3. 120 items are cut to MaskSlots.
  TFrmMain& f = Load({kFont, "I_CheckMask=1", "I_ImgMask=m1;;m2;rest"});
  EXPECT_EQ(f.MaskCount, 3);
  EXPECT_EQ(f.Masks[1], "m1.jpg");
  EXPECT_EQ(f.Masks[2], ".jpg");
  EXPECT_EQ(f.Masks[3], "m2.jpg");
  std::string many = "I_ImgMask=";
  for (int i = 0; i < 120; ++i) many += "m;";
  EXPECT_EQ(Load({kFont, "I_CheckMask=1", many}).MaskCount, MaskSlots);
}

TEST_F(ShowOptions, Backgrounds) {
  // Index 1 paints the form itself and hides BackGround. Index 2 shows a gradient whose direction
  // comes from B_ComGradient (8 gives gdVerticalCenter, 12 gives gdHorizontalEnd). Index 3 with a
  // missing picture falls back to a gradient on a black form. B_ComImgStyle=2 tiles a picture that
  // loads.
  TFrmMain& solid = Load({kFont, "B_RadioIndex=1", "B_ColorSoild=clNavy"});
  EXPECT_FALSE(solid.BackGround->Visible());
  EXPECT_EQ(solid.Color(), clNavy);

  TFrmMain& gradient = Load({kFont, "B_RadioIndex=2", "B_ColorFrom=clRed", "B_ColorTo=clBlue", "B_ComGradient=8"});
  EXPECT_TRUE(gradient.BackGround->Visible());
  EXPECT_TRUE(gradient.BackGround->ShowGradient());
  EXPECT_EQ(gradient.BackGround->GradientColorStart(), clRed);
  EXPECT_EQ(gradient.BackGround->GradientColorStop(), clBlue);
  EXPECT_EQ(gradient.BackGround->GradientDirection(), gdVerticalCenter);
  EXPECT_EQ(Load({kFont, "B_RadioIndex=2", "B_ComGradient=12"}).BackGround->GradientDirection(), gdHorizontalEnd);

  TFrmMain& missing = Load({kFont, "B_RadioIndex=3", "B_EdtPic=" + Folder() + "none.bmp"});
  EXPECT_TRUE(missing.BackGround->Visible());
  EXPECT_TRUE(missing.BackGround->ShowGradient());
  EXPECT_FALSE(missing.BackGround->ShowImage());
  EXPECT_EQ(missing.Color(), clBlack);

  const std::string pic = WritePicture("back.bmp", 4, 3, 0x00FF00);
  TFrmMain& picture = Load({kFont, "B_RadioIndex=3", "B_EdtPic=" + pic, "B_ComImgStyle=2"});
  EXPECT_FALSE(picture.BackGround->ShowGradient());
  EXPECT_TRUE(picture.BackGround->ShowImage());
  EXPECT_EQ(picture.BackGround->Image().Width(), 4);
  EXPECT_EQ(picture.BackGround->ImageStyle(), isTiled);
}

TEST_F(ShowOptions, MediaAndMusicLists) {
  // Number sets the list length, so a missing Item1 becomes an empty entry and the captions list
  // has the same count. PlayIndex sets MusicMode as given (7 stays 7). SelectOneFlag=1 makes it 2
  // when there is a track and 0 when Number=0.
  TFrmMain& f = Load({kFont}, {"[Media]", "Number=3", "Item0=a.jpg", "ItemCaption0=first", "Item2=c.jpg", "[Music]",
                               "Number=2", "Item0=m0.mp3", "Item1=m1.mp3", "PlayIndex=1"});
  ASSERT_EQ(f.MediaCount, 3);
  ASSERT_EQ(f.MediaFiles.Count(), 3);
  ASSERT_EQ(f.MediaCaptions.Count(), 3);
  EXPECT_EQ(f.MediaFiles[1], "");
  EXPECT_EQ(f.MediaFiles[2], "c.jpg");
  EXPECT_EQ(f.MediaCaptions[0], "first");
  EXPECT_EQ(f.MusicFiles.Count(), 2);
  EXPECT_EQ(f.MusicMode, 1);
  EXPECT_EQ(Load({kFont}, {"[Music]", "Number=1", "SelectOneFlag=1", "PlayIndex=1"}).MusicMode, 2);
  EXPECT_EQ(Load({kFont}, {"[Music]", "Number=0", "SelectOneFlag=1"}).MusicMode, 0);
  EXPECT_EQ(Load({kFont}, {"[Music]", "Number=1", "PlayIndex=7"}).MusicMode, 7);
  // An absurd count is bounded instead of stalling the start.
  TFrmMain& huge = Load({kFont}, {"[Media]", "Number=2147483647", "Item0=a.jpg"});
  EXPECT_EQ(huge.MediaCount, MaxListItems);
  EXPECT_EQ(huge.MediaFiles.Count(), MaxListItems);
  EXPECT_EQ(huge.MediaFiles[0], "a.jpg");
}

// The caption font fails before the exit options come; they are read all the
// same, so the show can still be left.
TEST_F(ShowOptions, ExitOptionsSurviveAFailedEarlierOption) {
  // A font with only a size or a colour that cannot be parsed each fail. In both cases exactly one
  // box is reported.
  for (const char* bad : {"G_LblCaptionFont=Size=12", "G_ColorCaption=notacolour"}) {
    boxes.clear();
    TFrmMain& f = Load({bad, "G_CheckMove=0", "G_CheckClick=1", "G_CheckKey=1", "I_EdtTime=9"},
                       {"[Media]", "Number=1", "Item0=a.jpg"});
    EXPECT_EQ(boxes.size(), 1u) << bad;
    EXPECT_FALSE(f.Options.G_CheckMove);
    EXPECT_TRUE(f.Options.G_CheckClick);
    EXPECT_TRUE(f.Options.G_CheckKey);
    // The rest of the reading stopped at the failure.
    EXPECT_EQ(f.Timer1->Interval(), 4000u);
    EXPECT_EQ(f.MediaCount, 0);
  }
}

}  // namespace
