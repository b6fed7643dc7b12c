#pragma once
// Replacing a file so that a crash or a full disk leaves either the old
// content or the new one, never half of each.
#include <string>
#include <string_view>

// Who may read the new file.
enum class TFileAccess {
  // The old file's permissions, or 0644 for a new file.
  AsBefore,
  // The owner only (0600), whatever the old file allowed: the file holds a
  // secret. The temporary file is made with that mode, so the secret is
  // never readable by others, not even for a moment.
  OwnerOnly,
};

// Writes `bytes` to a temporary file beside `path`, flushes it to the disk
// and renames it over `path`; the new file keeps the old one's permissions,
// or is the owner's only when `access` says so. The folder is created when
// missing. On failure the old file is left as it was, the temporary file is
// removed, and the answer is false.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                           TFileAccess access = TFileAccess::AsBefore);
