#pragma once
// File and folder queries and path parts, with "/" as the path delimiter.
#include <string>

constexpr char PathDelim = '/';

// A regular file (links followed): a folder, a FIFO or a device is no file to read.
bool FileExists(const std::string& FileName);
bool DirectoryExists(const std::string& Directory);
// One level; false when it fails or already exists.
bool CreateDir(const std::string& Directory);
// Creates the folder and its missing parents; true when it exists afterwards.
bool ForceDirectories(const std::string& Directory);
bool DeleteFile(const std::string& FileName);
bool RemoveDir(const std::string& Directory);
bool RenameFile(const std::string& OldName, const std::string& NewName);
// Size in bytes; -1 when it is not there.
long long FileSizeOf(const std::string& FileName);

// The part after the last "/".
std::string ExtractFileName(const std::string& FileName);
// The part up to and including the last "/".
std::string ExtractFilePath(const std::string& FileName);
// As ExtractFilePath without the final "/" (except for "/" itself).
std::string ExtractFileDir(const std::string& FileName);
// From the last "." of the file-name part, dot included; "" when it has none.
std::string ExtractFileExt(const std::string& FileName);
std::string ChangeFileExt(const std::string& FileName, const std::string& Extension);
std::string IncludeTrailingPathDelimiter(const std::string& S);
std::string ExcludeTrailingPathDelimiter(const std::string& S);

// Opens FileName with the open(2) Flags (O_CREAT makes it with Mode) without
// waiting on it, and keeps it only when the descriptor itself is a regular
// file: a FIFO without a writer, a device or a folder is refused at once. The
// descriptor blocks again and closes on exec. -1 with errno on failure:
// EISDIR for a folder, ENXIO for anything else that is not a regular file.
int OpenRegularFile(const std::string& FileName, int Flags, unsigned Mode = 0666);
// The system's text for an open failure; "Not a regular file" for ENXIO.
std::string OpenFailureText(int Error);

// A missing file looked up again in its folder ignoring ASCII case; the name
// as given when no single match is there.
std::string ResolveFileCase(const std::string& FileName);
