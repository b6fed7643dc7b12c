#pragma once
// Reading one of the program's own files (settings, trusted certificates,
// the user database) on the interface thread: only a regular file is read,
// opened so that nothing can make the open wait (a FIFO put in a file's
// place would block a plain open until a writer comes), and never more than
// the caller's limit.
#include <cstddef>
#include <string>

enum class TFileReadStatus { Read, Missing, NotRegular, TooLarge, Unreadable };

struct TFileBytes {
  TFileReadStatus status = TFileReadStatus::Missing;
  std::string bytes;  // the content when Read
};

TFileBytes ReadRegularFile(const std::string& path, std::size_t mostBytes);
