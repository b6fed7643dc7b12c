#pragma once
// What the fuzz targets that read files share: a home folder in memory when
// the machine has one (a run writes its files thousands of times a second),
// and a file replaced the way another program replaces a settings file,
// with the readers told so.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "config/ini_file.h"
#include "support/test_app.h"

// A Murmel home for the whole run, in /dev/shm when it is writable; its
// path ends in "/".
inline const std::string& FuzzHome() {
  if (::access("/dev/shm", W_OK) == 0) ::setenv("TMPDIR", "/dev/shm", 0);
  static TempHome home;
  return home.Path();
}

inline void ReplaceFuzzFile(const std::string& path, std::string_view content) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(content.data(), static_cast<std::streamsize>(content.size()));
  NoteIniFileChanged(path);
}
