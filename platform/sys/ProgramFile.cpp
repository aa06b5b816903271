/*
 * Gives the program's path as command-line parameter zero, and its shown name as that path's
 * file-name part.
 */
#include "platform/sys/ProgramFile.h"

#include "platform/core/CommandLine.h"
#include "platform/core/FileUtils.h"

std::string ProgramFilePath() { return ParamStr(0); }

std::string ProgramDisplayName(const std::string& Path) { return ExtractFileName(Path); }
