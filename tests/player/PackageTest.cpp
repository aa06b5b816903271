/*
 * Tests reading a package appended to the program: the data, then a directory text, then a 4-byte
 * length trailer at the very end. ExtractPackageFrom checks the trailer and directory, writes each
 * entry into DataFolder under its bare name, and sets PackageFound. The fixture's Extract then
 * calls MarkUnpacked, so the marker exists only after an unpack that wrote every entry, and later
 * unpacks are skipped while both the marker and config.dat exist. Cases cover damaged packages,
 * odd names, failures part way, links, FIFOs and folders at entry places, and the writer's own
 * output.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "platform/core/FileUtils.h"
#include "platform/core/Streams.h"
#include "player/SaveFileUnit.h"
#include "player/Share.h"
#include "tests/platform/core/NonRegularFiles.h"
#include "tests/player/PlayerTestSupport.h"
#include "tools/package/PackageWriter.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// The program, the data, then the directory text and its trailer.
std::vector<uint8_t> ProgramWith(const std::string& data, const std::string& directory) {
  std::vector<uint8_t> out = Bytes("PROGRAM-" + data);
  auto tail = PackageDirectoryTrailer(directory);
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

// Appends l as four little-endian bytes, the form the trailer's length takes; 200 becomes C8 00 00
// 00.
std::vector<uint8_t> WithTrailer(const std::string& body, uint32_t l) {
  std::vector<uint8_t> out = Bytes(body);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(l >> (8 * i)));
  return out;
}

class PackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // PackageFound is a global, so each test starts it at 0 and gets an empty data folder.
    PackageFound = 0;
    DataFolder = dir.File("data/");
    ForceFolder(DataFolder);
  }
  bool Extract(std::vector<uint8_t> bytes) {
    TMemoryStream stream(std::move(bytes));
    TUnpacking unpacking;
    // The marker is written only after a successful extract, so it never records a partial unpack.
    if (!ExtractPackageFrom(stream, DataFolder, unpacking)) return false;
    MarkUnpacked(unpacking);  // as start-up does once config.dat is fixed
    return true;
  }
  std::set<std::string> DataFiles() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(DataFolder)) names.insert(e.path().filename().string());
    return names;
  }
  std::string Marker(const std::string& name = "m.tmp") const { return GetTempDir() + name; }

  TempDir dir;
  // Sets XDG_RUNTIME_DIR to a run folder inside the test's temporary folder for the fixture's
  // life.
  ScopedEnv runtime{"XDG_RUNTIME_DIR", dir.File("run")};
};

TEST_F(PackageTest, DamagedOrMissingPackagesGiveFalseAndWriteNothing) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // The length counts the trailer itself, so 4 is an empty directory and 3 is too short.
  // 0xFFFFFFF0 is negative as a signed 32-bit number, and two sizes of 2147483647 together pass
  // the 32-bit range.
  const Case cases[] = {
      {"no package", WithTrailer("PROGRAM", 0)},
      {"shorter than the trailer", Bytes("ab")},
      {"empty file", {}},
      {"empty directory", WithTrailer("PROGRAM", 4)},
      {"length below the trailer", WithTrailer("PROGRAM", 3)},
      {"negative length", WithTrailer("PROGRAM", 0xFFFFFFF0u)},
      {"huge length", WithTrailer("PROGRAM", 0x7FFFFFFFu)},
      {"length past the start", WithTrailer("1\r\nm.tmp\r\n", 200)},
      {"directory starts with NUL", ProgramWith("", std::string("\0" "1\r\nm.tmp\r\n", 10))},
      {"no marker line", ProgramWith("", "1\r\n")},
      {"marker empty", ProgramWith("x", "1\r\nsub\\\r\nconfig.dat\r\n1\r\n")},
      {"marker dot-dot", ProgramWith("x", "1\r\n..\r\nconfig.dat\r\n1\r\n")},
      {"marker dot", ProgramWith("x", "1\r\na/.\r\nconfig.dat\r\n1\r\n")},
      {"size before the start", ProgramWith("x", "1\r\nm.tmp\r\nconfig.dat\r\n1000\r\n")},
      {"negative size", ProgramWith("x", "1\r\nm.tmp\r\nconfig.dat\r\n-1\r\n")},
      {"size not an integer", ProgramWith("x", "1\r\nm.tmp\r\nconfig.dat\r\n1x\r\n")},
      {"sizes summing past the start", ProgramWith("xy", "1\r\nm.tmp\r\na\r\n2147483647\r\nb\r\n2147483647\r\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(Extract(c.bytes));
    // Whichever check fails, no entry file and no marker is left behind.
    EXPECT_TRUE(DataFiles().empty());
    EXPECT_FALSE(FileExists(Marker()));
  }
}

TEST_F(PackageTest, NotADirectoryLeavesEverythingAlone) {
  // The directory's first line must be exactly 1. Anything else, even with spaces, leaves the
  // package alone while Extract still returns true and PackageFound stays 0.
  for (const char* first : {"2", "1 ", "", " 1"}) {
    PackageFound = 0;
    EXPECT_TRUE(Extract(ProgramWith("x", std::string(first) + "\r\nm.tmp\r\nconfig.dat\r\n1\r\n"))) << first;
    EXPECT_EQ(PackageFound, 0);
    EXPECT_TRUE(DataFiles().empty());
  }
}

TEST_F(PackageTest, EntriesComeFromTheEndBackwards) {
  const std::string config(10, 'c'), picture(20, 'p');
  for (const char* end : {"\r\n", ""}) {
    EXPECT_TRUE(Extract(ProgramWith(config + picture, std::string("1\r\nm.tmp\r\nconfig.dat\r\n10\r\na.jpg\r\n20") + end)));
    EXPECT_EQ(PackageFound, 1);
    EXPECT_EQ(ReadText(DataFolder + "config.dat"), config);
    EXPECT_EQ(ReadText(DataFolder + "a.jpg"), picture);
    EXPECT_TRUE(FileExists(Marker()));
    EXPECT_EQ(FileSizeOf(Marker()), 0);
    DeleteFile(Marker());
  }
}

// Each name keeps what follows its last backslash, slash or colon. A name that is empty, a dot, a
// dot-dot, or ends in a separator is skipped, but its bytes are still stepped over. So 4444,
// 55555, 666666 and 7777777 go unused, and ../../../escape.txt lands in the data folder as
// escape.txt.
TEST_F(PackageTest, NamesAreBareAndUnusableOnesSkippedWithTheirSizes) {
  // Data in directory order: each entry's bytes spell its number.
  const std::string data = "1" "22" "333" "4444" "55555" "666666" "7777777" "88888888" "";
  const std::string directory =
      "1\r\n..\\run\\m.tmp\r\n"
      "sub\\pic.jpg\r\n1\r\n"
      "a/b.jpg\r\n2\r\n"
      "c:x.jpg\r\n3\r\n"
      "\r\n4\r\n"
      ".\r\n5\r\n"
      "..\r\n6\r\n"
      "dir\\\r\n7\r\n"
      "../../../escape.txt\r\n8\r\n"
      "empty.txt\r\n0\r\n";
  ASSERT_TRUE(Extract(ProgramWith(data, directory)));
  EXPECT_EQ(DataFiles(), (std::set<std::string>{"pic.jpg", "b.jpg", "x.jpg", "escape.txt", "empty.txt"}));
  EXPECT_EQ(ReadText(DataFolder + "pic.jpg"), "1");
  EXPECT_EQ(ReadText(DataFolder + "b.jpg"), "22");
  EXPECT_EQ(ReadText(DataFolder + "x.jpg"), "333");
  EXPECT_EQ(ReadText(DataFolder + "escape.txt"), "88888888");
  EXPECT_EQ(FileSizeOf(DataFolder + "empty.txt"), 0);
  // The marker name ..\run\m.tmp is cut to m.tmp the same way.
  EXPECT_TRUE(FileExists(Marker()));
  EXPECT_FALSE(FileExists(dir.File("escape.txt")));
}

TEST_F(PackageTest, OddLineCountLeavesTheFirstLineUnused) {
  // After the 1 and the marker, lines pair up from the end as name and size. With an odd count the
  // line left over at the front, stray, is not an entry.
  ASSERT_TRUE(Extract(ProgramWith("abc", "1\r\nm.tmp\r\nstray\r\nk.txt\r\n3\r\n")));
  EXPECT_EQ(DataFiles(), (std::set<std::string>{"k.txt"}));
}

TEST_F(PackageTest, UnpackedOnceUntilMarkerOrConfigGoes) {
  const auto package = ProgramWith("0123456789", "1\r\nm.tmp\r\nconfig.dat\r\n10\r\n");
  ASSERT_TRUE(Extract(package));
  WriteText(DataFolder + "config.dat", "changed");
  // Reset here to show that a skipped unpack still sets PackageFound to 1.
  PackageFound = 0;
  EXPECT_TRUE(Extract(package));  // both there: nothing is written
  EXPECT_EQ(PackageFound, 1);
  EXPECT_EQ(ReadText(DataFolder + "config.dat"), "changed");

  DeleteFile(DataFolder + "config.dat");
  // A stale marker with text shows that a fresh unpack empties it.
  WriteText(Marker(), "stale");
  EXPECT_TRUE(Extract(package));  // config.dat gone: all again, the marker emptied
  EXPECT_EQ(ReadText(DataFolder + "config.dat"), "0123456789");
  EXPECT_EQ(FileSizeOf(Marker()), 0);

  // This file is longer than the entry, so the final check also shows that the file was cut to the
  // entry's 10 bytes.
  WriteText(DataFolder + "config.dat", "a much longer file than the entry");
  DeleteFile(Marker());
  EXPECT_TRUE(Extract(package));  // marker gone: an existing file is replaced
  EXPECT_EQ(ReadText(DataFolder + "config.dat"), "0123456789");
}

TEST_F(PackageTest, AFailedUnpackLeavesNoMarkerAndIsTriedAgain) {
  // Entries are written last first: b.jpg and config.dat land, then "12a" fails.
  const auto bad = ProgramWith("aaa" "bb" "cccc", "1\r\nm.tmp\r\na.jpg\r\n12a\r\nb.jpg\r\n2\r\nconfig.dat\r\n4\r\n");
  // The files written before the bad size stay, but with no marker the next start unpacks again.
  EXPECT_FALSE(Extract(bad));
  EXPECT_EQ(DataFiles(), (std::set<std::string>{"b.jpg", "config.dat"}));
  EXPECT_FALSE(FileExists(Marker()));

  // A stale marker from an earlier unpack does not survive a failed one either.
  WriteText(Marker(), "");
  // Without config.dat, the next Extract unpacks instead of skipping.
  DeleteFile(DataFolder + "config.dat");
  EXPECT_FALSE(Extract(bad));
  EXPECT_FALSE(FileExists(Marker()));

  // An entry that cannot be written (a folder stands in its place).
  ForceFolder(DataFolder + "a.jpg");
  const auto good = ProgramWith("aaa" "bb" "cccc", "1\r\nm.tmp\r\na.jpg\r\n3\r\nb.jpg\r\n2\r\nconfig.dat\r\n4\r\n");
  EXPECT_FALSE(Extract(good));
  EXPECT_FALSE(FileExists(Marker()));
  ::rmdir((DataFolder + "a.jpg").c_str());
  EXPECT_TRUE(Extract(good));  // tried again at the next start
  EXPECT_EQ(ReadText(DataFolder + "a.jpg"), "aaa");
  EXPECT_TRUE(FileExists(Marker()));
}

TEST_F(PackageTest, ALinkPlantedAtTheMarkerIsNotFollowed) {
  const std::string victim = dir.File("victim.txt");
  WriteText(victim, "keep me");
  ForceFolder(dir.File("run"));
  ForceFolder(GetTempDir());
  ASSERT_EQ(::symlink(victim.c_str(), Marker().c_str()), 0);
  EXPECT_TRUE(Extract(ProgramWith("0123456789", "1\r\nm.tmp\r\nconfig.dat\r\n10\r\n")));
  EXPECT_EQ(ReadText(victim), "keep me");
  struct stat st {};
  ASSERT_EQ(::lstat(Marker().c_str(), &st), 0);
  // The link is replaced by an empty regular file, and victim keeps its text.
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_size, 0);
}

TEST_F(PackageTest, ALinkAtAnEntrysPlaceIsReplacedNotFollowed) {
  const std::string victim = dir.File("victim.txt");
  WriteText(victim, "keep me");
  ASSERT_EQ(::symlink(victim.c_str(), (DataFolder + "config.dat").c_str()), 0);
  // One link names a file and the other the test's own folder, which a write that followed sub
  // would reach.
  ASSERT_EQ(::symlink(dir.Path().c_str(), (DataFolder + "sub").c_str()), 0);
  EXPECT_TRUE(Extract(ProgramWith("0123456789" "ab", "1\r\nm.tmp\r\nconfig.dat\r\n10\r\nsub\r\n2\r\n")));
  EXPECT_EQ(ReadText(victim), "keep me");
  for (const char* name : {"config.dat", "sub"}) {
    struct stat st {};
    ASSERT_EQ(::lstat((DataFolder + name).c_str(), &st), 0) << name;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
  }
  EXPECT_EQ(ReadText(DataFolder + "config.dat"), "0123456789");
  EXPECT_EQ(ReadText(DataFolder + "sub"), "ab");
}

// An entry whose place holds a FIFO or a folder cannot be created: the
// unpacking fails at once instead of writing into the FIFO for ever.
TEST_F(PackageTest, AnEntryThatLandsOnAFifoOrAFolderFailsTheUnpackAtOnce) {
  const std::string big(100 * 1024, 'x');  // more than a pipe holds
  for (const bool fifo : {true, false}) {
    const std::string place = DataFolder + "config.dat";
    std::filesystem::remove_all(place);
    // The place is a FIFO on the first pass and a folder on the second.
    ASSERT_EQ(fifo ? ::mkfifo(place.c_str(), 0600) : ::mkdir(place.c_str(), 0700), 0);
    bool unpacked = true;
    ASSERT_TRUE(ReturnsPromptly(
        [&] { unpacked = Extract(ProgramWith(big, "1\r\nm.tmp\r\nconfig.dat\r\n" + std::to_string(big.size()))); },
        place))
        << fifo;
    EXPECT_FALSE(unpacked) << fifo;
    EXPECT_FALSE(FileExists(Marker())) << fifo;
  }
}

TEST_F(PackageTest, WriterOutputReadsBack) {
  // BuildPackage's output, appended to a program whose empty trailer was stripped, reads back
  // through the same extraction, marker name included.
  auto package = BuildPackage("w.tmp", {{"config.dat", Bytes("[IsEdit]\r\n")}, {"x.bmp", Bytes("BMdata")}});
  // StripEmptyTrailer drops a trailing length of 0, leaving just ELF.
  std::vector<uint8_t> program = StripEmptyTrailer(WithTrailer("ELF", 0));
  EXPECT_EQ(program, Bytes("ELF"));
  program.insert(program.end(), package.begin(), package.end());
  ASSERT_TRUE(Extract(program));
  EXPECT_EQ(ReadText(DataFolder + "x.bmp"), "BMdata");
  EXPECT_EQ(ReadText(DataFolder + "config.dat"), "[IsEdit]\r\n");
  EXPECT_TRUE(FileExists(Marker("w.tmp")));
}

}  // namespace
