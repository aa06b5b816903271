/*
 * Tests TIniFile against real files in a fresh temporary folder per test. It covers the reading
 * rules, writes that change only the lines they touch, files that start with a byte order mark,
 * and failed writes. It also checks a reader that parses a file once yet notices every change to
 * it. WriteText and ReadText move exact bytes, so assertions compare line ends too. The last two
 * tests use /proc/self/io and the coarse real-time clock, both Linux facilities.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>

#include <fstream>

#include "platform/core/IniFiles.h"
#include "platform/core/StringList.h"
#include "platform/core/SysUtils.h"
#include "tests/platform/core/TempDir.h"

namespace {

// Members initialise in declaration order, so dir has to stay declared before file, which asks it
// for a path.
class IniFileTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string file = dir.File("config.dat");
};

TEST_F(IniFileTest, ReadingRules) {
  const std::string longValue(3000, 'v');
  // Lines end in CRLF, LF or a bare CR. There is a key before any section, a comment, a repeated
  // key and a second [Options], so each rule below has its counterexample.
  WriteText(file,
            "top=ignored\r\n"
            "[Options]\r\n"
            "MediaOrder=2\r\n"
            "  Hex = 0x1F  \n"
            "HEXUP=0X10\r"
            "Dollar=$10\r\n"
            "Bad=12a\r\n"
            "Empty=\r\n"
            "Quoted=\"a b\"\r\n"
            "BoolTwo=2\r\n"
            "BoolZero=0\r\n"
            "BoolText=x\r\n"
            "Long=" + longValue + "\r\n"
            "MediaOrder=7\r\n"
            "; note\r\n"
            "[media]\r\n"
            "Number=1\r\n"
            "[Options]\r\n"
            "Late=1\r\n");
  TIniFile ini(file);
  EXPECT_EQ(ini.ReadInteger("options", "mediaorder", -1), 2);  // names ignore case, the first wins
  // Spaces around keys and values are trimmed, and 0x or 0X marks hex: 0x1F reads as 31 and 0X10
  // as 16.
  EXPECT_EQ(ini.ReadInteger("Options", "Hex", -1), 31);
  EXPECT_EQ(ini.ReadInteger("Options", "HexUp", -1), 16);
  // A number with trailing text, or an empty value, gives the default rather than a partial
  // number.
  EXPECT_EQ(ini.ReadInteger("Options", "Bad", -1), -1);
  EXPECT_EQ(ini.ReadInteger("Options", "Empty", -1), -1);
  EXPECT_EQ(ini.ReadInteger("Options", "Missing", -1), -1);
  // An empty value still exists and reads as empty; the default comes only for a missing key or
  // section.
  EXPECT_EQ(ini.ReadString("Options", "Empty", "default"), "");
  EXPECT_EQ(ini.ReadString("Options", "Missing", "default"), "default");
  EXPECT_EQ(ini.ReadString("Nowhere", "Empty", "default"), "default");
  EXPECT_EQ(ini.ReadString("Options", "Quoted", ""), "a b");
  // The 3000-character value comes back cut to 2047 characters.
  EXPECT_EQ(ini.ReadString("Options", "Long", "").size(), 2047u);
  // Any nonzero integer is true and 0 is false; a non-number gives back whichever default is
  // passed, as the two BoolText reads show.
  EXPECT_TRUE(ini.ReadBool("Options", "BoolTwo", false));
  EXPECT_FALSE(ini.ReadBool("Options", "BoolZero", true));
  EXPECT_TRUE(ini.ReadBool("Options", "BoolText", true));
  EXPECT_FALSE(ini.ReadBool("Options", "BoolText", false));
  EXPECT_EQ(ini.ReadString("Options", "Late", "none"), "none");  // only the first section counts
  // A key above the first header belongs to no section, not even the one with the empty name.
  EXPECT_EQ(ini.ReadString("", "top", "none"), "none");
  EXPECT_TRUE(ini.SectionExists("MEDIA"));
  EXPECT_FALSE(ini.SectionExists("Music"));
  EXPECT_TRUE(ini.ValueExists("Options", "empty"));
  EXPECT_FALSE(ini.ValueExists("Options", "Missing"));

  TStringList sections;
  ini.ReadSections(sections);
  // Sections are listed once each, in the spelling they first have, although Options appears
  // twice.
  EXPECT_EQ(sections.Text(), "Options\r\nmedia\r\n");
  TStringList keys;
  ini.ReadSection("Media", keys);
  EXPECT_EQ(keys.Text(), "Number\r\n");
}

// An absent file is no error for reading: every lookup gives its default.
TEST_F(IniFileTest, MissingFileReadsDefaults) {
  TIniFile ini(dir.File("absent.ini"));
  EXPECT_EQ(ini.ReadString("A", "B", "d"), "d");
  EXPECT_EQ(ini.ReadInteger("A", "B", 4), 4);
  EXPECT_FALSE(ini.SectionExists("A"));
}

TEST_F(IniFileTest, WritingKeepsOtherLinesAndAddsWhereNeeded) {
  WriteText(file, "[Media]\r\nNumber=2\r\nItem0=a\r\n\r\n[Music]\r\nNumber=0\r\n");
  TIniFile ini(file);
  // An existing key's line is replaced in place with the spelling given here. A new key goes after
  // the section's last key, before the blank line.
  ini.WriteString("media", "ITEM0", "b");
  ini.WriteString("Media", "Item1", "c");
  // A section that is missing is appended at the end of the file.
  ini.WriteInteger("IsEdit", "Flag", 1);
  ini.WriteBool("Music", "SelectOneFlag", true);
  EXPECT_EQ(ReadText(file),
            "[Media]\r\nNumber=2\r\nITEM0=b\r\nItem1=c\r\n\r\n[Music]\r\nNumber=0\r\nSelectOneFlag=1\r\n"
            "[IsEdit]\r\nFlag=1\r\n");
  // Deleting removes that one line; erasing removes the header with all its keys, here up to the
  // end of the file.
  ini.DeleteKey("Media", "number");
  ini.EraseSection("music");
  EXPECT_EQ(ReadText(file), "[Media]\r\nITEM0=b\r\nItem1=c\r\n\r\n[IsEdit]\r\nFlag=1\r\n");

  TIniFile fresh(dir.File("new.ini"));
  fresh.WriteString("S", "K", "V");
  // A file that did not exist is created with its header and key, using CRLF line ends.
  EXPECT_EQ(ReadText(dir.File("new.ini")), "[S]\r\nK=V\r\n");
}

// Windows' editors start a settings file with a byte order mark: its options
// and items are read as the text the mark announces, in the code page of
// the other texts when every character fits there, else as UTF-8.
TEST_F(IniFileTest, AFileWithAByteOrderMarkIsReadAsTheTextItAnnounces) {
  const std::u16string western = u"[Options]\r\nI_EdtTime=7\r\n[Media]\r\nNumber=1\r\nItem0=C:\\m\\caf\u00e9.jpg\r\n"
                                 u"ItemCaption0=\u20ac 5\r\n";
  const std::u16string eastern = u"[Options]\r\nI_EdtTime=7\r\n[Media]\r\nNumber=1\r\nItem0=C:\\m\\\u4f60.jpg\r\n"
                                 u"ItemCaption0=caf\u00e9 \U0001F600\r\n";
  // Writes the mark, then each 16-bit unit in the chosen byte order; the emoji is already two
  // surrogate units in the u16string.
  const auto utf16 = [](const std::u16string& text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t u : text) {
      const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
      bytes += bigEndian ? hi : lo;
      bytes += bigEndian ? lo : hi;
    }
    return bytes;
  };
  const std::string westernUtf8 = "[Options]\r\nI_EdtTime=7\r\n[Media]\r\nNumber=1\r\nItem0=C:\\m\\caf\xC3\xA9.jpg\r\n"
                                  "ItemCaption0=\xE2\x82\xAC 5\r\n";
  struct Case {
    const char* kind;
    std::string bytes;
    const char* codePage;
    std::string item, caption;
  };
  // Without a mark the bytes pass unchanged. With a mark and only characters that fit the code
  // page, é reads as byte E9 and € as 80. When some character does not fit, both fields read as
  // UTF-8. The GBK case has no caption line, so it reads empty.
  const Case cases[] = {
      {"no mark, bytes as they are", westernUtf8, nullptr, "C:\\m\\caf\xC3\xA9.jpg", "\xE2\x82\xAC 5"},
      {"UTF-8", "\xEF\xBB\xBF" + westernUtf8, nullptr, "C:\\m\\caf\xE9.jpg", "\x80 5"},
      {"UTF-16 LE", utf16(western, false), nullptr, "C:\\m\\caf\xE9.jpg", "\x80 5"},
      {"UTF-16 BE", utf16(western, true), nullptr, "C:\\m\\caf\xE9.jpg", "\x80 5"},
      {"UTF-16 LE beyond Windows-1252", utf16(eastern, false), nullptr, "C:\\m\\\xE4\xBD\xA0.jpg",
       "caf\xC3\xA9 \xF0\x9F\x98\x80"},
      {"UTF-16 BE in GBK", utf16(eastern.substr(0, eastern.find(u"ItemCaption0")), true), "GBK", "C:\\m\\\xC4\xE3.jpg", ""},
  };
  for (const Case& c : cases) {
    // Set only for the GBK case and removed at the end of each pass, so the other cases use the
    // default code page.
    if (c.codePage) setenv("DROWSEL_CODEPAGE", c.codePage, 1);
    WriteText(file, c.bytes);
    TIniFile ini(file);
    EXPECT_EQ(ini.ReadInteger("Options", "I_EdtTime", 0), 7) << c.kind;
    EXPECT_EQ(ini.ReadInteger("Media", "Number", 0), 1) << c.kind;
    EXPECT_EQ(ini.ReadString("Media", "Item0", ""), c.item) << c.kind;
    EXPECT_EQ(ini.ReadString("Media", "ItemCaption0", ""), c.caption) << c.kind;
    // TStringList must read the same file the same way: its fifth line is Item0 with the same
    // conversion.
    TStringList lines;
    lines.LoadFromFile(file);
    ASSERT_GE(lines.Count(), 5) << c.kind;
    EXPECT_EQ(lines[0], "[Options]") << c.kind;
    EXPECT_EQ(lines[4], "Item0=" + c.item) << c.kind;
    // A write stores the text as read, without the mark: read again, nothing has changed.
    ini.WriteString("IsEdit", "Flag", "1");
    const std::string written = ReadText(file);
    // The rewritten file starts with the header itself, so no mark is left after the write.
    EXPECT_EQ(written.substr(0, 11), "[Options]\r\n") << c.kind;
    TIniFile again(file);
    EXPECT_EQ(again.ReadString("Media", "Item0", ""), c.item) << c.kind;
    EXPECT_EQ(again.ReadString("Media", "ItemCaption0", ""), c.caption) << c.kind;
    EXPECT_EQ(again.ReadInteger("IsEdit", "Flag", 0), 1) << c.kind;
    unsetenv("DROWSEL_CODEPAGE");
  }
}

TEST_F(IniFileTest, AFileThatCannotBeWrittenRaisesUnableToWrite) {
  // Writing to /dev/full fails for lack of space, and a path in a missing folder cannot be opened;
  // both must raise the error with the path in its message.
  for (const std::string& path : {std::string("/dev/full"), dir.File("no/such/folder.ini")}) {
    TIniFile ini(path);
    try {
      ini.WriteString("IsEdit", "Flag", "1");
      ADD_FAILURE() << path;
    } catch (const EIniFileException& e) {
      EXPECT_EQ(e.Message(), "Unable to write to " + path);
    }
  }
}

// Bytes this process has read from files so far.
long long BytesRead() {
  // rchar counts the bytes this process got through read calls; -1 comes back where that file or
  // field is missing.
  std::ifstream io("/proc/self/io");
  std::string name;
  long long value = -1;
  while (io >> name >> value)
    if (name == "rchar:") return value;
  return -1;
}

// Until the coarse clock, which file times come from, has passed the file's last change.
bool WaitUntilClockPasses(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  const long long changed = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
  // After a million tries the wait gives up with false, so the caller's ASSERT fails instead of
  // spinning.
  for (int i = 0; i < 1000000; ++i) {
    timespec now {}, tick {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    ::clock_getres(CLOCK_REALTIME_COARSE, &tick);
    // Subtracting one resolution step requires the coarse clock to be a full tick past the change,
    // so a later change gets a later time stamp.
    if (now.tv_sec * 1000000000LL + now.tv_nsec - (tick.tv_sec * 1000000000LL + tick.tv_nsec) > changed) return true;
    ::sched_yield();
  }
  return false;
}

TEST_F(IniFileTest, AReaderReadsTheFileOnceForManyKeys) {
  std::string text = "[Media]\r\nNumber=20000\r\n";
  for (int i = 0; i < 20000; ++i) text += "Item" + std::to_string(i) + "=C:\\Shows\\picture" + std::to_string(i) + ".jpg\r\n";
  WriteText(file, text);
  ASSERT_TRUE(WaitUntilClockPasses(file));
  const TIniFile ini(file);
  const long long before = BytesRead();
  // Without the counter nothing can be measured, so the test is skipped rather than failed.
  if (before < 0) GTEST_SKIP() << "no read counter here";
  // Every 20th of 20000 keys means 1000 lookups; rereading per key would read about 1000 times the
  // file, far over the 4-times limit.
  for (int i = 0; i < 20000; i += 20) EXPECT_EQ(ini.ReadString("media", "item" + std::to_string(i), "").size() > 0, true);
  EXPECT_LT(BytesRead() - before, static_cast<long long>(4 * text.size())) << "the file was read again per key";
}

// A single reader must notice a same-size rewrite, another TIniFile's write, its own writes, a
// file renamed into place and the file's removal.
TEST_F(IniFileTest, AReaderSeesEveryChangeOfTheFile) {
  WriteText(file, "[S]\r\nK=1\r\n");
  TIniFile ini(file);
  EXPECT_EQ(ini.ReadString("S", "K", ""), "1");
  WriteText(file, "[S]\r\nK=2\r\n");  // the same size, most likely in the same clock tick
  EXPECT_EQ(ini.ReadString("S", "K", ""), "2");
  TIniFile(file).WriteString("S", "K", "3");
  EXPECT_EQ(ini.ReadString("S", "K", ""), "3");
  ini.WriteString("S", "L", "4");
  EXPECT_EQ(ini.ReadString("S", "L", ""), "4");
  EXPECT_EQ(ini.ReadString("S", "K", ""), "3");
  ASSERT_TRUE(WaitUntilClockPasses(file));
  // Once the clock has passed, an unchanged file must still give the same value.
  EXPECT_EQ(ini.ReadString("S", "K", ""), "3");
  WriteText(dir.File("other"), "[S]\r\nK=5\r\n");
  // The rename puts a different file under the same name, and the reader must return its content.
  ASSERT_EQ(::rename(dir.File("other").c_str(), file.c_str()), 0);
  EXPECT_EQ(ini.ReadString("S", "K", ""), "5");
  ASSERT_EQ(::unlink(file.c_str()), 0);
  // With the file gone, the default comes back, not the text read last.
  EXPECT_EQ(ini.ReadString("S", "K", "gone"), "gone");
}

}  // namespace
