#pragma once
// The program's command line, set once from main's arguments.
#include <string>

void SetCommandLine(int argc, char** argv);
// Arguments after the program name.
int ParamCount();
// ParamStr(0) is the program file's full path; an index out of range gives "".
std::string ParamStr(int Index);
