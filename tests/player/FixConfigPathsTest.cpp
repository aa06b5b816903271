/*
 * Tests FixConfigPaths, which rewrites config.dat in place so that its list items and layout file
 * keys name files in DataFolder, then appends an [IsEdit] section with Flag=1. The globals
 * DataFolder and PackageFound steer it: with PackageFound 1 the lists and picture paths are
 * rewritten, and with 0 only the AniLbl_EdtText lines are. Further cases cover a file already
 * flagged, a full disk, a read-only folder, a link at the file's place, a huge Number and byte
 * order marks.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/SysUtils.h"
#include "player/SaveFileUnit.h"
#include "player/Share.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

class FixConfigPathsTest : public ::testing::Test {
 protected:
  void SetUp() override { DataFolder = "/home/u/.local/share/drowsel/Sea World/"; }
  // Sets the global PackageFound, writes the text to the file, fixes it in place and returns what
  // ends up on disk.
  std::string Fix(const std::string& before, int packageFound) {
    PackageFound = packageFound;
    WriteText(file, before);
    FixConfigPaths(file);
    return ReadText(file);
  }
  TempDir dir;
  std::string file = dir.File("config.dat");
};

// The sample has drive letters, a drive-relative path, keys in other cases, a key after a leading
// space, an empty value and a forward-slash path. It says Number=2 but holds only Item0.
const char* const kUnpacked =
    "[Options]\r\n"
    "MediaOrder=0\r\n"
    "[Media]\r\n"
    "Number=2\r\n"
    "Item0=C:\\My Show\\a.jpg\r\n"
    "ItemCaption0=Pic_EdtPicture=in a caption\r\n"
    "[Music]\r\n"
    "number=1\r\n"
    "ITEM0=D:x.mp3\r\n"
    "[Item1]\r\n"
    "AniLbl_EdtText=C:\\texts\\t.txt\r\n"
    " AniLbl_EdtText=t2.txt\r\n"
    "FrmPic_EdtPic=back.bmp\r\n"
    "Pic_EdtPicture=D:\\art\\p.png\r\n"
    "pic_edtpicture=x\r\n"
    "Pic_EdtPicture=\r\n"
    "Pic_EdtPicture=a/b.jpg\r\n";

TEST_F(FixConfigPathsTest, PackageFoundRewritesListsAndLayoutPaths) {
  const std::string d = DataFolder;
  // Each Media and Music item keeps only what follows its last backslash or colon, placed under
  // DataFolder, so C:\My Show\a.jpg gives d + a.jpg and D:x.mp3 gives d + x.mp3. List keys come
  // out as Item0 whatever their case, and Number=2 adds an Item1 with an empty name. Layout keys
  // match only in their exact case, so pic_edtpicture=x stays, and a forward slash is no
  // separator.
  EXPECT_EQ(Fix(kUnpacked, 1),
            "[Options]\r\n"
            "MediaOrder=0\r\n"
            "[Media]\r\n"
            "Number=2\r\n"
            "Item0=" + d + "a.jpg\r\n"
            "Pic_EdtPicture=" + d + "c_EdtPicture=in a caption\r\n"  // cut at its fixed place
            "Item1=" + d + "\r\n"
            "[Music]\r\n"
            "number=1\r\n"
            "Item0=" + d + "x.mp3\r\n"
            "[Item1]\r\n"
            "AniLbl_EdtText=" + d + "t.txt\r\n"
            "AniLbl_EdtText=" + d + "=t2.txt\r\n"
            "FrmPic_EdtPic=" + d + "back.bmp\r\n"
            "Pic_EdtPicture=" + d + "p.png\r\n"
            "pic_edtpicture=x\r\n"
            "Pic_EdtPicture=" + d + "\r\n"
            "Pic_EdtPicture=" + d + "a/b.jpg\r\n"
            "[IsEdit]\r\n"
            "Flag=1\r\n");
}

TEST_F(FixConfigPathsTest, NoPackageChangesOnlyTheTextLines) {
  const std::string d = DataFolder;
  std::string expected = kUnpacked;
  // 29 and 22 are the lengths of the two original AniLbl_EdtText lines.
  expected.replace(expected.find("AniLbl_EdtText=C:\\texts\\t.txt"), 29, "AniLbl_EdtText=" + d + "t.txt");
  expected.replace(expected.find(" AniLbl_EdtText=t2.txt"), 22, "AniLbl_EdtText=" + d + "=t2.txt");
  expected += "[IsEdit]\r\nFlag=1\r\n";
  EXPECT_EQ(Fix(kUnpacked, 0), expected);
}

TEST_F(FixConfigPathsTest, AFixedFileStaysByteForByte) {
  // The flag is found in any case, with spaces around the equals sign and LF-only endings, and
  // then nothing is rewritten.
  const std::string fixed = "[IsEdit]\nflag = 1\n[Media]\nNumber=1\nItem0=C:\\a.jpg\nAniLbl_EdtText=C:\\x\n";
  EXPECT_EQ(Fix(fixed, 1), fixed);
}

TEST_F(FixConfigPathsTest, ASecondRunAfterLosingTheFlagChangesNoPath) {
  const std::string once = Fix(kUnpacked, 1);
  // The flag section is cut off the fixed output, so the fix runs again over paths that already
  // point into the data folder.
  std::string withoutFlag = once.substr(0, once.find("[IsEdit]"));
  EXPECT_EQ(Fix(withoutFlag, 1), once.substr(0, once.find("[IsEdit]")) + "[IsEdit]\r\nFlag=1\r\n")
      << "a data folder path is its own bare name only when it has no \\ or :";
}

// Every write of a byte into a file fails while it lives, as on a full disk.
class FullDisk {
 public:
  // A soft RLIMIT_FSIZE of 0 makes every write that would grow a file fail with EFBIG. SIGXFSZ is
  // ignored because its default action ends the process.
  FullDisk() {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit none = old_;
    none.rlim_cur = 0;
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &none);
  }
  ~FullDisk() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, oldHandler_);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  rlimit old_ {};
  void (*oldHandler_)(int) = nullptr;
};

TEST_F(FixConfigPathsTest, AFileThatCannotBeWrittenRaisesTheWriterError) {
  PackageFound = 0;
  WriteText(file, "");
  try {
    FullDisk full;
    FixConfigPaths(file);  // reads as empty, every write fails
    FAIL();
  } catch (const EIniFileException& e) {
    EXPECT_EQ(e.Message(), "Unable to write to " + file);
  }
  PackageFound = 1;
  WriteText(file, "[Media]\r\nNumber=1\r\n");
  ::chmod(dir.Path().c_str(), 0500);
  ::chmod(file.c_str(), 0400);
  if (::access(file.c_str(), W_OK) == 0) GTEST_SKIP() << "permissions do not stop writes here (root)";
  EXPECT_THROW(FixConfigPaths(file), EIniFileException);
  ::chmod(dir.Path().c_str(), 0700);
}

// A link at the settings file's place: the file it names stays as it was,
// and the data folder gets a fixed file of its own.
TEST_F(FixConfigPathsTest, NothingIsWrittenThroughALink) {
  const std::string elsewhere = dir.File("elsewhere.dat");
  WriteText(elsewhere, kUnpacked);
  ASSERT_EQ(::symlink(elsewhere.c_str(), file.c_str()), 0);
  PackageFound = 1;
  FixConfigPaths(file);
  EXPECT_EQ(ReadText(elsewhere), kUnpacked);
  struct stat st {};
  ASSERT_EQ(::lstat(file.c_str(), &st), 0);
  // The link itself is replaced by a regular file that holds the fixed text.
  EXPECT_TRUE(S_ISREG(st.st_mode));
  const std::string fixed = ReadText(file);
  EXPECT_NE(fixed.find("Item0=/home/u/.local/share/drowsel/Sea World/a.jpg\r\n"), std::string::npos) << fixed;
  EXPECT_NE(fixed.find("[IsEdit]\r\nFlag=1\r\n"), std::string::npos) << fixed;
}

TEST_F(FixConfigPathsTest, AHugeNumberIsBounded) {
  const std::string out = Fix("[Media]\r\nNumber=2000000000\r\n", 1);
  // Number is capped at MaxListItems entries, so items 0 to MaxListItems - 1 appear and the output
  // stays under two million bytes.
  EXPECT_LT(out.size(), 2u * 1000 * 1000);
  EXPECT_NE(out.find("Item" + std::to_string(MaxListItems - 1) + "="), std::string::npos);
  EXPECT_EQ(out.find("Item" + std::to_string(MaxListItems) + "="), std::string::npos);
}

// A settings file with a byte order mark is fixed up as the same file without
// one: its paths are prefixed once, and it is written back as the plain text read.
TEST_F(FixConfigPathsTest, AFileWithAByteOrderMarkIsFixedUpAsItsText) {
  const std::string plain = Fix(kUnpacked, 1);
  const std::string text = kUnpacked;
  // The UTF-16 copies pair each ASCII byte with a zero byte, after FF FE for little-endian and FE
  // FF for big-endian.
  std::string le = "\xFF\xFE", be = "\xFE\xFF";
  for (char c : text) {
    le += c, le += '\0';
    be += '\0', be += c;
  }
  for (const std::string& marked : {"\xEF\xBB\xBF" + text, le, be}) {
    EXPECT_EQ(Fix(marked, 1), plain) << marked.substr(0, 2);
    // The written file is read back through ReadIniString to confirm that the first item was
    // fixed.
    EXPECT_EQ(ReadIniString("Media", "Item0", file), DataFolder + "a.jpg");
  }
}

}  // namespace
