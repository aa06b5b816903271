/*
 * Exercises file and memory streams, whole-file saving, string lists, path helpers and
 * command-line access against real files in a TempDir. Errors are checked by exception type and,
 * where the text matters, by the full message, which ends with the system's text for the failing
 * error number.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "platform/core/CommandLine.h"
#include "platform/core/FileUtils.h"
#include "platform/core/StringList.h"
#include "platform/core/Streams.h"
#include "platform/core/SysUtils.h"
#include "tests/platform/core/TempDir.h"

namespace {

TEST(FileStream, CreateWriteSeekRead) {
  TempDir dir;
  const std::string name = dir.File("data.bin");
  {
    TFileStream out(name, fmCreate);
    out.WriteBuffer("hello world", 11);
    EXPECT_EQ(out.Size(), 11);
  }
  TFileStream in(name, fmOpenRead | fmShareDenyNone);
  char buf[5] = {};
  // Seeking 5 back from the end of 11 bytes lands at 6, and reading 5 bytes reaches 11. One more
  // byte then raises EReadError rather than returning short.
  in.Seek(-5, soFromEnd);
  in.ReadBuffer(buf, 5);
  EXPECT_EQ(std::string(buf, 5), "world");
  EXPECT_EQ(in.Position(), 11);
  EXPECT_THROW(in.ReadBuffer(buf, 1), EReadError);
  TMemoryStream copy;
  in.SetPosition(0);
  // CopyFrom copies 5 bytes from the current position, which SetPosition reset to 0.
  copy.CopyFrom(in, 5);
  EXPECT_EQ(std::string(copy.Bytes().begin(), copy.Bytes().end()), "hello");
}

TEST(FileStream, OpenAndCreateErrorsCarryThePlatformText) {
  TempDir dir;
  const std::string missing = dir.File("missing.bin");
  try {
    TFileStream f(missing, fmOpenRead);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file \"" + missing + "\". No such file or directory");
  }
  // Creating inside a folder that does not exist also fails with "No such file or directory", but
  // with the create error type and text.
  const std::string nowhere = dir.File("none/x.bin");
  try {
    TFileStream f(nowhere, fmCreate);
    FAIL();
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file \"" + nowhere + "\". No such file or directory");
  }
  // Opening a directory for reading raises the open error.
  EXPECT_THROW(TFileStream(dir.Path(), fmOpenRead), EFOpenError);
}

std::set<std::string> FilesIn(const std::string& folder) {
  std::set<std::string> names;
  // Only entry names go into a set, so comparisons ignore order; names starting with a dot are
  // listed too.
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// The file holds its old text or all of the new one, never a part, and
// nothing else is left in its folder.
TEST(SaveFileWhole, ReplacesTheFileInOneStepOrNotAtAll) {
  TempDir dir;
  const std::string name = dir.File("config.dat");
  WriteText(name, "old");
  // The writer fails after writing part of the content. The exception passes out unchanged, the
  // old text stays, and no other file remains in the folder.
  EXPECT_THROW(SaveFileWhole(name, [](TStream& out) {
                 out.WriteBuffer("half", 4);
                 throw EWriteError("Stream write error");
               }),
               EWriteError);
  EXPECT_EQ(ReadText(name), "old");
  EXPECT_EQ(FilesIn(dir.Path()), std::set<std::string>{"config.dat"});

  const std::string elsewhere = dir.File("elsewhere");
  WriteText(elsewhere, "keep me");
  const std::string link = dir.File("link");
  ASSERT_EQ(::symlink(elsewhere.c_str(), link.c_str()), 0);
  // The saves go to an existing file, a new name and a symbolic link. The link is replaced rather
  // than followed, so its target keeps its text.
  for (const std::string& place : {name, dir.File("new"), link})
    SaveFileWhole(place, [](TStream& out) { out.WriteBuffer("new", 3); });
  EXPECT_EQ(ReadText(name), "new");
  EXPECT_EQ(ReadText(dir.File("new")), "new");
  EXPECT_EQ(ReadText(elsewhere), "keep me");  // the link gave way, its file stayed
  EXPECT_EQ(ReadText(link), "new");

  ForceDirectories(dir.File("folder"));
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  // A folder or a FIFO in the way is refused with the create error, and the final listing shows
  // nothing was added.
  for (const char* place : {"folder", "fifo"})
    EXPECT_THROW(SaveFileWhole(dir.File(place), [](TStream&) {}), EFCreateError) << place;
  EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"config.dat", "elsewhere", "fifo", "folder", "link", "new"}));
}

TEST(SaveFileWhole, LeftoversOfAKilledWriterGoOnRequest) {
  TempDir dir;
  // Of these four names only ".partial-a1B2c3" is removed: a short suffix, or a name before
  // ".partial-", keeps a file.
  for (const char* name : {".partial-a1B2c3", ".partial-x", "a.partial-a1B2c3", "kept"}) WriteText(dir.File(name), "");
  RemoveUnfinishedFiles(dir.Path());
  EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{".partial-x", "a.partial-a1B2c3", "kept"}));
}

TEST(StringList, TextSplitsAtEveryLineEndAndStopsAtNul) {
  // A "|" follows every line. CR LF, LF and CR each end a line, and "\n\r" is two ends with an
  // empty line between. A last line without an end still counts, and a NUL ends the text, so "\0a"
  // gives no lines.
  const std::pair<std::string, std::string> cases[] = {
      {"a\r\nb\r\n", "a|b|"},
      {"a\nb", "a|b|"},
      {"a\rb\r", "a|b|"},
      {"a\n\rb", "a||b|"},
      {"a\r\n\r\nb", "a||b|"},
      {"", ""},
      {std::string("a\r\nb\0c\r\nd", 9), "a|b|"},
      {std::string("\0a", 2), ""},
      {" 1 \r\n", " 1 |"},
  };
  for (const auto& [text, expected] : cases) {
    TStringList list;
    list.SetText(text);
    std::string joined;
    for (const auto& s : list) joined += s + "|";
    EXPECT_EQ(joined, expected) << "for " << testing::PrintToString(text);
  }
}

TEST(StringList, EditingAndFiles) {
  TStringList list;
  list.Add("one");
  list.Add("Two");
  list.Insert(0, "zero");
  // After Insert the list is zero, one, Two, so deleting index 1 removes "one". IndexOf ignores
  // case, so "two" finds "Two" at 1.
  list.Delete(1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.IndexOf("two"), 1);
  EXPECT_EQ(list.IndexOf("one"), -1);
  EXPECT_THROW(list.Strings(2), EStringListError);
  try {
    list.Delete(-1);
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (-1)");
  }
  TempDir dir;
  const std::string name = dir.File("lines.txt");
  // Unlike SetText, loading a file keeps a NUL inside a line. LF and CR both end lines, so the 7
  // bytes give "a", "b\0c" and "d".
  WriteText(name, std::string("a\nb\0c\rd", 7));
  TStringList loaded;
  loaded.LoadFromFile(name);
  ASSERT_EQ(loaded.Count(), 3);
  EXPECT_EQ(loaded[1], std::string("b\0c", 3));  // nothing after a NUL is lost
  loaded.SaveToFile(name);
  // Saving writes CR LF after every line, the last included: lines of 1, 3 and 1 bytes plus three
  // pairs give 11.
  EXPECT_EQ(ReadText(name), std::string("a\r\nb\0c\r\nd\r\n", 11));
  list.Clear();
  EXPECT_EQ(list.Text(), "");
  EXPECT_THROW(list.LoadFromFile(dir.File("absent")), EFOpenError);
}

TEST(StringList, DelimitedTextAndValues) {
  TStringList list;
  list.Delimiter = '#';
  // Besides '#', a space outside quotes also splits, and leading spaces are skipped. A ';' does
  // not split, and quotes keep a '#' inside. The trailing '#' leaves an empty last entry, 7 in
  // all.
  list.SetDelimitedText("Color=clRed#Size=12# Name=Times;New#\"Style=a b#c\"#x y#");
  ASSERT_EQ(list.Count(), 7);
  EXPECT_EQ(list[2], "Name=Times;New");
  EXPECT_EQ(list[3], "Style=a b#c");
  EXPECT_EQ(list[4], "x");
  EXPECT_EQ(list[5], "y");
  EXPECT_EQ(list[6], "");
  // Values matches the name before '=' ignoring case, and a missing name gives an empty string.
  EXPECT_EQ(list.Values("size"), "12");
  EXPECT_EQ(list.Values("Missing"), "");
  EXPECT_EQ(list.Names(0), "Color");
}

TEST(FileUtils, PathParts) {
  EXPECT_EQ(ExtractFileName("/a/b/c.scr"), "c.scr");
  EXPECT_EQ(ExtractFilePath("/a/b/c.scr"), "/a/b/");
  EXPECT_EQ(ExtractFileDir("/a/b/c.scr"), "/a/b");
  // The dot here is in a folder name, so the file has no extension; for a file name only the last
  // dot counts, and its case is kept.
  EXPECT_EQ(ExtractFileExt("/a.d/b"), "");
  EXPECT_EQ(ExtractFileExt("x.tar.GZ"), ".GZ");
  EXPECT_EQ(ChangeFileExt("/a/b.jpg", ".bmp"), "/a/b.bmp");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
  TempDir dir;
  EXPECT_TRUE(ForceDirectories(dir.File("x/y/z")));
  EXPECT_TRUE(DirectoryExists(dir.File("x/y/z")));
  // FileExists is false for a directory.
  EXPECT_FALSE(FileExists(dir.File("x")));
  WriteText(dir.File("x/Pic.JPG"), "p");
  EXPECT_TRUE(FileExists(dir.File("x/Pic.JPG")));
  // ResolveFileCase returns the existing name that matches ignoring case, or the path unchanged
  // when none does.
  EXPECT_EQ(ResolveFileCase(dir.File("x/pic.jpg")), dir.File("x/Pic.JPG"));
  EXPECT_EQ(ResolveFileCase(dir.File("x/none.jpg")), dir.File("x/none.jpg"));
  EXPECT_TRUE(DeleteFile(dir.File("x/Pic.JPG")));
  EXPECT_FALSE(FileExists(dir.File("x/Pic.JPG")));
}

TEST(CommandLine, ParamStrAndCount) {
  char a0[] = "prog", a1[] = "/p", a2[] = "5678";
  char* argv[] = {a0, a1, a2};
  SetCommandLine(3, argv);
  // ParamCount leaves out the program name, and an index past either end gives an empty string.
  EXPECT_EQ(ParamCount(), 2);
  EXPECT_EQ(ParamStr(1), "/p");
  EXPECT_EQ(ParamStr(2), "5678");
  EXPECT_EQ(ParamStr(3), "");
  EXPECT_EQ(ParamStr(-1), "");
  // ParamStr(0) names an existing file although argv[0] was "prog", so it is not argv[0] as given.
  EXPECT_TRUE(FileExists(ParamStr(0)));
}

}  // namespace
