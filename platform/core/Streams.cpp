/*
 * Byte streams over a file descriptor or a memory buffer, plus a whole-or-nothing file save.
 * TStream builds exact-count ReadBuffer and WriteBuffer, CopyFrom and a seeking Size on top of
 * each stream's own Read, Write and Seek. SaveFileWhole fills a temporary file beside the target,
 * syncs it and renames it over the target; RemoveUnfinishedFiles deletes such temporaries by their
 * name.
 */
#include "platform/core/Streams.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/core/FileUtils.h"
#include "platform/core/SysUtils.h"

// Seeks to the end and back, so the stream must be seekable; a failing seek gives -1.
int64_t TStream::Size() {
  int64_t pos = Seek(0, soCurrent);
  int64_t size = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return size;
}

void TStream::ReadBuffer(void* Buffer, int64_t Count) {
  if (Count < 0 || Read(Buffer, Count) != Count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, int64_t Count) {
  if (Count < 0 || Write(Buffer, Count) != Count) throw EWriteError("Stream write error");
}

// Copies in 64 KiB chunks, so Count 150000 moves 65536, 65536 and 18928 bytes. A short Source
// raises EReadError partway, after the earlier chunks were already written.
int64_t TStream::CopyFrom(TStream& Source, int64_t Count) {
  if (Count == 0) {
    Source.SetPosition(0);
    Count = Source.Size();
  }
  constexpr int64_t kChunk = 64 * 1024;
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min(Count, kChunk)));
  for (int64_t left = Count; left > 0;) {
    int64_t n = std::min(left, kChunk);
    Source.ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    left -= n;
  }
  return Count;
}

namespace {

// Only the low two bits count, and 3 reads as read-only; the share bits are not used.
int OpenFlags(uint16_t mode) {
  switch (mode & 3) {
    case fmOpenWrite: return O_WRONLY;
    case fmOpenReadWrite: return O_RDWR;
    default: return O_RDONLY;
  }
}

}  // namespace

TFileStream::TFileStream(const std::string& FileName, uint16_t Mode) : fileName_(FileName) {
  // Only regular files: a FIFO or a device named here must not hold the program.
  if ((Mode & fmCreate) == fmCreate) {
    fd_ = OpenRegularFile(FileName, O_RDWR | O_CREAT | O_TRUNC);
    if (fd_ < 0) throw EFCreateError("Cannot create file \"" + FileName + "\". " + OpenFailureText(errno));
    return;
  }
  fd_ = OpenRegularFile(FileName, OpenFlags(Mode));
  if (fd_ < 0) throw EFOpenError("Cannot open file \"" + FileName + "\". " + OpenFailureText(errno));
}

TFileStream::~TFileStream() {
  if (fd_ >= 0) ::close(fd_);
}

int64_t TFileStream::Read(void* Buffer, int64_t Count) {
  int64_t done = 0;
  auto* p = static_cast<char*>(Buffer);
  // Retries on EINTR and after partial reads. End of file or another error stops the loop with the
  // count so far, as in Write.
  while (done < Count) {
    ssize_t n = ::read(fd_, p + done, static_cast<size_t>(Count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

int64_t TFileStream::Write(const void* Buffer, int64_t Count) {
  int64_t done = 0;
  const auto* p = static_cast<const char*>(Buffer);
  while (done < Count) {
    ssize_t n = ::write(fd_, p + done, static_cast<size_t>(Count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int whence = Origin == soBeginning ? SEEK_SET : (Origin == soCurrent ? SEEK_CUR : SEEK_END);
  off_t r = ::lseek(fd_, static_cast<off_t>(Offset), whence);
  return r < 0 ? -1 : static_cast<int64_t>(r);
}

// The position stays where it is, possibly past the new end.
void TFileStream::SetSize(int64_t NewSize) {
  if (::ftruncate(fd_, static_cast<off_t>(NewSize)) != 0) throw EWriteError("Stream write error");
}

int64_t TMemoryStream::Read(void* Buffer, int64_t Count) {
  if (Count <= 0 || pos_ >= Size()) return 0;
  int64_t n = std::min(Count, Size() - pos_);
  std::memcpy(Buffer, data_.data() + pos_, static_cast<size_t>(n));
  pos_ += n;
  return n;
}

int64_t TMemoryStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  // Writing past the end zero-fills the gap: at position 10 of 4 bytes, writing 2 gives 12 bytes,
  // with bytes 4 to 9 zero.
  if (pos_ + Count > Size()) data_.resize(static_cast<size_t>(pos_ + Count));
  std::memcpy(data_.data() + pos_, Buffer, static_cast<size_t>(Count));
  pos_ += Count;
  return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t base = Origin == soBeginning ? 0 : (Origin == soCurrent ? pos_ : Size());
  // A negative target is refused and the position stays; a position past the end is allowed.
  if (base + Offset < 0) return -1;
  pos_ = base + Offset;
  return pos_;
}

void TMemoryStream::SetSize(int64_t NewSize) {
  data_.resize(static_cast<size_t>(std::max<int64_t>(NewSize, 0)));
  pos_ = std::min(pos_, Size());
}

void TMemoryStream::LoadFromStream(TStream& Stream) {
  Stream.SetPosition(0);
  int64_t size = Stream.Size();
  data_.assign(static_cast<size_t>(size), 0);
  if (size > 0) Stream.ReadBuffer(data_.data(), size);
  pos_ = 0;
}

// Writes every byte from the start, whatever pos_ is.
void TMemoryStream::SaveToStream(TStream& Stream) {
  if (!data_.empty()) Stream.WriteBuffer(data_.data(), Size());
}

void TMemoryStream::LoadFromFile(const std::string& FileName) {
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(f);
}

void TMemoryStream::SaveToFile(const std::string& FileName) {
  TFileStream f(FileName, fmCreate);
  SaveToStream(f);
}

namespace {

constexpr const char kTemporaryPrefix[] = ".partial-";

[[noreturn]] void RefuseCreate(const std::string& FileName, const std::string& reason) {
  throw EFCreateError("Cannot create file \"" + FileName + "\". " + reason);
}

// What stands at the place may give way to a new file: nothing, a link, or a
// regular file that could be written in place as well.
void CheckReplaceable(const std::string& FileName) {
  struct stat st {};
  // Nothing there, or a link, passes, since rename replaces the link itself.
  if (::lstat(FileName.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return;
  if (!S_ISREG(st.st_mode)) RefuseCreate(FileName, OpenFailureText(S_ISDIR(st.st_mode) ? EISDIR : ENXIO));
  if (::access(FileName.c_str(), W_OK) != 0) RefuseCreate(FileName, OpenFailureText(errno));
}

// A fresh owner-only file beside FileName, removed again unless Keep is called.
class TTemporaryFile {
 public:
  // The temporary shares FileName's folder because rename works only within one file system.
  // mkostemp fills in the six X's in place and creates the file owner-only.
  explicit TTemporaryFile(const std::string& FileName) : name_(ExtractFilePath(FileName) + kTemporaryPrefix + "XXXXXX") {
    const int fd = ::mkostemp(name_.data(), O_CLOEXEC);
    if (fd < 0) RefuseCreate(FileName, OpenFailureText(errno));
    ::close(fd);
  }
  ~TTemporaryFile() {
    if (!kept_) ::unlink(name_.c_str());
  }
  TTemporaryFile(const TTemporaryFile&) = delete;
  TTemporaryFile& operator=(const TTemporaryFile&) = delete;
  const std::string& Name() const { return name_; }
  void Keep() { kept_ = true; }

 private:
  std::string name_;
  bool kept_ = false;
};

}  // namespace

// The result keeps the temporary file's owner-only mode, not the mode of the file it replaces.
void SaveFileWhole(const std::string& FileName, const std::function<void(TStream&)>& Write) {
  CheckReplaceable(FileName);
  TTemporaryFile temporary(FileName);
  {
    // The stream closes at the end of this block, before the rename.
    TFileStream stream(temporary.Name(), fmOpenReadWrite);
    Write(stream);
    if (::fsync(stream.Handle()) != 0) throw EWriteError("Stream write error");
  }
  if (::rename(temporary.Name().c_str(), FileName.c_str()) != 0) RefuseCreate(FileName, OpenFailureText(errno));
  // Reached only after a rename that worked; until then, any exception lets the destructor remove
  // the temporary.
  temporary.Keep();
}

void RemoveUnfinishedFiles(const std::string& Folder) {
  DIR* dir = ::opendir(Folder.c_str());
  if (!dir) return;
  const std::string folder = IncludeTrailingPathDelimiter(Folder);
  const size_t prefix = sizeof kTemporaryPrefix - 1;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    // mkostemp leaves exactly six characters after the prefix; "." and ".." never match.
    if (name.size() == prefix + 6 && name.compare(0, prefix, kTemporaryPrefix) == 0)
      ::unlink((folder + name).c_str());
  }
  ::closedir(dir);
}
