#pragma once
// The per-user folders that stand in for the system folder and the
// temporary folder, and files made there without following links.
#include <string>

// $XDG_DATA_HOME/drowsel/ (default ~/.local/share/drowsel/, the account's home
// when HOME is not set), created with its parents, owner-only; ends with "/".
// A folder of that name that is not this user's private one raises EInOutError.
std::string SystemFolder();
// $XDG_RUNTIME_DIR/drowsel/ when that is set, else $XDG_CACHE_HOME/drowsel/
// (default ~/.cache/drowsel/), created owner-only, refused as SystemFolder is;
// ends with "/".
std::string PrivateTempFolder();
// Creates or empties FileName, owner-only, refusing a link in its place:
// EFCreateError "Cannot create file \"%s\". %s" when it cannot.
void CreateEmptyFileNoFollow(const std::string& FileName);
