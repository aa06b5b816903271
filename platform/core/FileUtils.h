#pragma once
// File and folder queries and path parts, with "/" as the path delimiter.
#include <string>

constexpr char PathDelim = '/';

bool FileExists(const std::string& FileName);       // a file, not a folder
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

// A missing file looked up again in its folder ignoring ASCII case; the name
// as given when no single match is there.
std::string ResolveFileCase(const std::string& FileName);
