#include <gtest/gtest.h>

#include "platform/core/IniFiles.h"
#include "platform/core/StringList.h"
#include "platform/core/SysUtils.h"
#include "tests/platform/core/TempDir.h"

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string file = dir.File("config.dat");
};

TEST_F(IniFileTest, ReadingRules) {
  const std::string longValue(3000, 'v');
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
  EXPECT_EQ(ini.ReadInteger("Options", "Hex", -1), 31);
  EXPECT_EQ(ini.ReadInteger("Options", "HexUp", -1), 16);
  EXPECT_EQ(ini.ReadInteger("Options", "Bad", -1), -1);
  EXPECT_EQ(ini.ReadInteger("Options", "Empty", -1), -1);
  EXPECT_EQ(ini.ReadInteger("Options", "Missing", -1), -1);
  EXPECT_EQ(ini.ReadString("Options", "Empty", "default"), "");
  EXPECT_EQ(ini.ReadString("Options", "Missing", "default"), "default");
  EXPECT_EQ(ini.ReadString("Nowhere", "Empty", "default"), "default");
  EXPECT_EQ(ini.ReadString("Options", "Quoted", ""), "a b");
  EXPECT_EQ(ini.ReadString("Options", "Long", "").size(), 2047u);
  EXPECT_TRUE(ini.ReadBool("Options", "BoolTwo", false));
  EXPECT_FALSE(ini.ReadBool("Options", "BoolZero", true));
  EXPECT_TRUE(ini.ReadBool("Options", "BoolText", true));
  EXPECT_FALSE(ini.ReadBool("Options", "BoolText", false));
  EXPECT_EQ(ini.ReadString("Options", "Late", "none"), "none");  // only the first section counts
  EXPECT_EQ(ini.ReadString("", "top", "none"), "none");
  EXPECT_TRUE(ini.SectionExists("MEDIA"));
  EXPECT_FALSE(ini.SectionExists("Music"));
  EXPECT_TRUE(ini.ValueExists("Options", "empty"));
  EXPECT_FALSE(ini.ValueExists("Options", "Missing"));

  TStringList sections;
  ini.ReadSections(sections);
  EXPECT_EQ(sections.Text(), "Options\r\nmedia\r\n");
  TStringList keys;
  ini.ReadSection("Media", keys);
  EXPECT_EQ(keys.Text(), "Number\r\n");
}

TEST_F(IniFileTest, MissingFileReadsDefaults) {
  TIniFile ini(dir.File("absent.ini"));
  EXPECT_EQ(ini.ReadString("A", "B", "d"), "d");
  EXPECT_EQ(ini.ReadInteger("A", "B", 4), 4);
  EXPECT_FALSE(ini.SectionExists("A"));
}

TEST_F(IniFileTest, WritingKeepsOtherLinesAndAddsWhereNeeded) {
  WriteText(file, "[Media]\r\nNumber=2\r\nItem0=a\r\n\r\n[Music]\r\nNumber=0\r\n");
  TIniFile ini(file);
  ini.WriteString("media", "ITEM0", "b");
  ini.WriteString("Media", "Item1", "c");
  ini.WriteInteger("IsEdit", "Flag", 1);
  ini.WriteBool("Music", "SelectOneFlag", true);
  EXPECT_EQ(ReadText(file),
            "[Media]\r\nNumber=2\r\nITEM0=b\r\nItem1=c\r\n\r\n[Music]\r\nNumber=0\r\nSelectOneFlag=1\r\n"
            "[IsEdit]\r\nFlag=1\r\n");
  ini.DeleteKey("Media", "number");
  ini.EraseSection("music");
  EXPECT_EQ(ReadText(file), "[Media]\r\nITEM0=b\r\nItem1=c\r\n\r\n[IsEdit]\r\nFlag=1\r\n");

  TIniFile fresh(dir.File("new.ini"));
  fresh.WriteString("S", "K", "V");
  EXPECT_EQ(ReadText(dir.File("new.ini")), "[S]\r\nK=V\r\n");
}

TEST_F(IniFileTest, AFileThatCannotBeWrittenRaisesUnableToWrite) {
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

}  // namespace
