#pragma once
// The running program's own file.
#include <string>

// The full path of the program file (the real file, links resolved).
std::string ProgramFilePath();
// The name under which the file is shown: its file name.
std::string ProgramDisplayName(const std::string& Path);
