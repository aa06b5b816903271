#pragma once
// The per-user folders that stand in for the system folder and the
// temporary folder, and files made there without following links.
#include <string>

// $XDG_DATA_HOME/drowsel/ (default ~/.local/share/drowsel/, the account's home
// when HOME is not set), created with its parents, owner-only; ends with "/".
// A folder of that name that is not this user's private one raises EInOutError.
std::string SystemFolder();
// $XDG_RUNTIME_DIR/drowsel/ when that is set and gives a private folder this
// user can write in, else $XDG_CACHE_HOME/drowsel/ (default ~/.cache/drowsel/);
// created owner-only, refused as SystemFolder is; ends with "/". EInOutError
// with the reason when neither can be used.
std::string PrivateTempFolder();
// Creates or empties FileName, owner-only, refusing a link in its place:
// EFCreateError "Cannot create file \"%s\". %s" when it cannot.
void CreateEmptyFileNoFollow(const std::string& FileName);

// Holds an exclusive lock on a folder while it lives, waiting for another
// holder (of any process) to let go first; the lock ends with its process.
// A folder that cannot be opened gives no lock: Held() is false.
class TFolderLock {
 public:
  explicit TFolderLock(const std::string& Folder);
  ~TFolderLock();
  TFolderLock(const TFolderLock&) = delete;
  TFolderLock& operator=(const TFolderLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};
