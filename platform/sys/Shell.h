#pragma once
// Opening a file or web address with the desktop's default handler.
#include <string>

// Starts xdg-open with Target as its one argument (no shell) and does not
// wait; the child is reaped in the background. False when it cannot start.
bool ShellOpen(const std::string& Target);
