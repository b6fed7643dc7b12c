#pragma once
// Replacing a file so that a crash or a full disk leaves either the old
// content or the new one, never half of each.
#include <string>
#include <string_view>

// Writes `bytes` to a temporary file beside `path`, flushes it to the disk
// and renames it over `path`; the new file keeps the old one's permissions.
// The folder is created when missing. On failure the old file is left as it
// was, the temporary file is removed, and the answer is false.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes);
