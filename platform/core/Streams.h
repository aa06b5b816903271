#pragma once
// Byte streams: files and memory.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Object.h"

// Open modes; one access mode OR one share mode, or fmCreate alone.
constexpr uint16_t fmOpenRead = 0x0000;
constexpr uint16_t fmOpenWrite = 0x0001;
constexpr uint16_t fmOpenReadWrite = 0x0002;
constexpr uint16_t fmShareCompat = 0x0000;
constexpr uint16_t fmShareExclusive = 0x0010;
constexpr uint16_t fmShareDenyWrite = 0x0020;
constexpr uint16_t fmShareDenyRead = 0x0030;
constexpr uint16_t fmShareDenyNone = 0x0040;
// Creates the file, or empties it when it exists.
constexpr uint16_t fmCreate = 0xFF00;

enum TSeekOrigin { soBeginning, soCurrent, soEnd };
constexpr int soFromBeginning = 0;
constexpr int soFromCurrent = 1;
constexpr int soFromEnd = 2;

class TStream : public TObject {
 public:
  // Read and Write move at most Count bytes and give how many moved.
  virtual int64_t Read(void* Buffer, int64_t Count) = 0;
  virtual int64_t Write(const void* Buffer, int64_t Count) = 0;
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;
  int64_t Seek(int64_t Offset, int Origin) { return Seek(Offset, static_cast<TSeekOrigin>(Origin)); }

  // Exactly Count bytes, else EReadError "Stream read error" / EWriteError "Stream write error".
  void ReadBuffer(void* Buffer, int64_t Count);
  void WriteBuffer(const void* Buffer, int64_t Count);
  // Copies Count bytes from Source's position (Count 0: all of Source from its start).
  int64_t CopyFrom(TStream& Source, int64_t Count);

  int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(int64_t Pos) { Seek(Pos, soBeginning); }
  virtual int64_t Size();
  virtual void SetSize(int64_t NewSize) = 0;
};

// A regular file opened or created by name (OpenRegularFile: a FIFO, a device
// or a folder is refused without waiting). Open failures raise EFOpenError
// "Cannot open file \"%s\". %s", create failures EFCreateError
// "Cannot create file \"%s\". %s" (the second text is the system's reason).
class TFileStream : public TStream {
 public:
  TFileStream(const std::string& FileName, uint16_t Mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  using TStream::Seek;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  void SetSize(int64_t NewSize) override;
  const std::string& FileName() const { return fileName_; }
  int Handle() const { return fd_; }

 private:
  std::string fileName_;
  int fd_ = -1;
};

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<uint8_t> bytes) : data_(std::move(bytes)) {}

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  using TStream::Seek;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Size() override { return static_cast<int64_t>(data_.size()); }
  void SetSize(int64_t NewSize) override;
  void Clear() { data_.clear(); pos_ = 0; }
  const uint8_t* Memory() const { return data_.data(); }
  const std::vector<uint8_t>& Bytes() const { return data_; }
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName);
  void LoadFromStream(TStream& Stream);
  void SaveToStream(TStream& Stream);

 private:
  std::vector<uint8_t> data_;
  int64_t pos_ = 0;
};

// Writes FileName whole or not at all: Write fills a new file under a
// temporary name in the same folder, which goes to the disk and is then
// renamed into FileName's place (a link standing there is replaced, not
// followed). On any failure the temporary file goes and FileName stays as it
// was: EFCreateError "Cannot create file \"%s\". %s" when the place holds a
// folder, a FIFO or a device, or a file that may not be written, or when
// nothing can be made in the folder; Write's own error, or EWriteError
// "Stream write error", when the data cannot be written.
void SaveFileWhole(const std::string& FileName, const std::function<void(TStream&)>& Write);
// Removes the temporary files that SaveFileWhole left in Folder when its
// process was killed; only while nothing else writes there.
void RemoveUnfinishedFiles(const std::string& Folder);
