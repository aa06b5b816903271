/*
 * Checks the player's shared helpers: media kind by extension, the data and temp folders, folder
 * creation, INI access, the run-mode switch, data folder naming and the mask blend. The folder
 * checks point XDG_DATA_HOME and XDG_RUNTIME_DIR into a TempDir through ScopedEnv, so each
 * expected path is known.
 */
#include <gtest/gtest.h>

#include "platform/core/FileUtils.h"
#include "platform/graphics/Graphics.h"
#include "player/SaveFileUnit.h"
#include "player/Share.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

TEST(Share, MediaKindByExtensionOnly) {
  constexpr TMediaKind F = TMediaKind::Flash, M = TMediaKind::Movie, I = TMediaKind::Image;
  // Only the text after the last dot of the file's own name counts, in any case: "a.swf.jpg" is an
  // image, and "dir.swf/x" and "D:\\movies.avi\\x" are images because a dot in a folder name gives
  // no kind, as with "noext" and "".
  const std::pair<const char*, TMediaKind> cases[] = {
      {"C:\\Media\\Intro.SWF", F}, {"clip.MPEG", M},   {"a.avi", M},     {"b.asf", M},
      {"c.mpg", M},                {"d.wm", M},        {"e.WMV", M},     {"song.mp3", I},
      {"photo.png", I},            {"a.swf.jpg", I},   {"noext", I},     {"D:\\movies.avi\\x", I},
      {"c:x.swf", F},              {"pic.JPEG", I},    {"", I},          {"a/b.swf", F},
      {"dir.swf/x", I},            {"name.", I},  // "/" splits nothing
  };
  for (const auto& [name, kind] : cases) EXPECT_EQ(GetMediaKind(name), kind) << name;
}

TEST(Share, FoldersAndIniAccess) {
  TempDir dir;
  ScopedEnv data("XDG_DATA_HOME", dir.File("data"));
  ScopedEnv run("XDG_RUNTIME_DIR", dir.File("run"));
  // Each folder is the XDG variable's value plus "drowsel/", with a trailing slash.
  EXPECT_EQ(GetSystemDir(), dir.File("data/drowsel/"));
  EXPECT_EQ(GetTempDir(), dir.File("run/drowsel/"));
  // Appends "/" only when the path does not already end in one.
  EXPECT_EQ(AddBackslash("/a"), "/a/");
  EXPECT_EQ(AddBackslash("/a/"), "/a/");

  ForceFolder(dir.File("one"));
  EXPECT_TRUE(DirectoryExists(dir.File("one")));
  ForceFolder(dir.File("two/levels"));  // one level only; the failure is ignored
  EXPECT_FALSE(DirectoryExists(dir.File("two")));

  const std::string ini = dir.File("x.ini");
  // A missing file or key reads as an empty string; after the write, section and key match in any
  // case.
  EXPECT_EQ(ReadIniString("IsEdit", "Flag", ini), "");
  WriteIniString("IsEdit", "Flag", "1", ini);
  EXPECT_EQ(ReadIniString("isedit", "FLAG", ini), "1");
}

TEST(RunMode, FirstArgumentPicksTheMainWindow) {
  // Any argument starting with "/c" gives Control whatever follows, "/p" gives Preview even after
  // other text as in "x/p", and all else gives Show, including the empty string and "c" without a
  // slash.
  const std::pair<const char*, TMainWindowKind> cases[] = {
      {"/c:1234", TMainWindowKind::Control}, {"/c", TMainWindowKind::Control},
      {"/cp", TMainWindowKind::Control},     {"x/p", TMainWindowKind::Preview},
      {"/p", TMainWindowKind::Preview},      {"/s", TMainWindowKind::Show},
      {"/a", TMainWindowKind::Show},         {"", TMainWindowKind::Show},
      {"c", TMainWindowKind::Show},
  };
  for (const auto& [mode, kind] : cases) EXPECT_EQ(MainWindowForRunMode(mode), kind) << mode;
}

TEST(DataFolder, NameRule) {
  // The shown name loses any folder before "\\" or ":"; "Sea.scrap" to "Sea.s" and "My.scr saver"
  // to "My.scr s" show the last four characters cut whatever they are, while names made only of
  // dots and "scr" stay whole.
  const std::pair<const char*, const char*> cases[] = {
      {"Sea World.scr", "Sea World"}, {"Sea World", "Sea World"}, {"SEA.SCR", "SEA"},
      {"Sea.scrap", "Sea.s"},         {"My.scr saver", "My.scr s"}, {"a:b.scr", "b"},
      {"x\\Sea.scr", "Sea"},          {".scr", ".scr"},           {"..scr", "..scr"},
      {"...scr", "...scr"},           {"Sea", "Sea"},
  };
  for (const auto& [shown, name] : cases) EXPECT_EQ(DataFolderName(shown), name) << shown;
}

TEST(DataFolder, InitCreatesItUnderTheSystemFolder) {
  TempDir dir;
  ScopedEnv data("XDG_DATA_HOME", dir.File("data"));
  InitDataFolder();
  EXPECT_EQ(DataFolder, dir.File("data/drowsel/player_core_tests/"));
  EXPECT_TRUE(DirectoryExists(DataFolder));
  EXPECT_EQ(GetDisplayName("/x/Sea World.scr"), "Sea World.scr");
}

// ---- mask blend --------------------------------------------------------

TBitmap Solid(int w, int h, TPixel p) {
  TBitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.ScanLine(y)[x] = p;
  return b;
}

TEST(MaskBlend, MixesPictureOverBackgroundByTheMasksBlueByte) {
  struct Case {
    TPixel mask, source, dest, expected;
  };
  const Case cases[] = {
      {0x808080, 0xC8C8C8, 0x323232, 0x7D7D7D},  // 128: (200*128 + 50*127) div 255 = 125
      {0x000000, 0xC8C8C8, 0x323232, 0x323232},  // black keeps the background
      {0xFFFFFF, 0xC8C8C8, 0x323232, 0xC8C8C8},  // white shows the picture
      {0x0000FF, 0x102030, 0xA0B0C0, 0x102030},  // only blue (low byte) counts
      {0xFFFF00, 0x102030, 0xA0B0C0, 0xA0B0C0},
  };
  // Each channel becomes (source*m + dest*(255-m)) div 255, with m the mask pixel's low byte.
  for (const Case& c : cases) {
    TBitmap source = Solid(3, 2, c.source), mask = Solid(3, 2, c.mask), dest = Solid(3, 2, c.dest);
    MaskBlend(source, mask, dest);
    ASSERT_EQ(dest.Width(), 3);
    ASSERT_EQ(dest.Height(), 2);
    // The top byte is masked off, as only the three colour bytes are compared.
    EXPECT_EQ(dest.ScanLine(1)[2] & 0xFFFFFF, c.expected) << std::hex << c.mask;
    EXPECT_EQ(dest.PixelFormat(), pf24bit);
  }
}

TEST(MaskBlend, EachChannelOnItsOwn) {
  TBitmap source = Solid(1, 1, 0x00FF8000), mask = Solid(1, 1, 0x66), dest = Solid(1, 1, 0x000080FF);
  MaskBlend(source, mask, dest);
  // m = 102: r (255*102 + 0*153)/255 = 102, g (128*102 + 128*153)/255 = 128, b (0*102 + 255*153)/255 = 153
  EXPECT_EQ(dest.ScanLine(0)[0] & 0xFFFFFF, 0x668099u);
}

}  // namespace
