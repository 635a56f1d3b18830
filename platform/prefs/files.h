// Whole-file reads and crash-safe whole-file writes for everything kept in the data folder.
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace prefs {

// Replaces `path` with `bytes` via a temp file in the same folder (write, fsync, rename).
// On failure logs an error, removes the temp file, leaves any old file untouched and answers false.
// `mode` is the new file's permission bits (0600 for secrets).
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0644);

// The whole content of `path`; nullopt if it is missing or cannot be read (no log for a missing
// file).
std::optional<std::string> ReadFile(const std::filesystem::path& path);

// Renames an unreadable file to "<name>.bad" (or "<name>.bad.1", ".bad.2", ... if taken) so it is
// never overwritten; answers the new path, or nullopt (logged) if the rename failed.
std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& path);

// Removes the temp files that interrupted WriteFileAtomic calls left in `folder` ("<name>.tmp-"
// and six characters); answers how many were removed. Only call it before anything writes there.
int RemoveInterruptedWrites(const std::filesystem::path& folder);

}  // namespace prefs
