// Where the save file lives. The app passes a per-user data folder (the
// platform's preferences folder, or a command-line override); this joins the
// file name and makes sure the folder exists, so opening the store is the
// only step left. Failures are reported here and never thrown: a folder that
// cannot be made ends up as a save file that cannot be opened, which the
// store reports and survives.
#pragma once

#include <string>

namespace platform {

inline constexpr const char* STORE_FILE_NAME = "progress.db";

// ---- paths ----
// dataDir joined with STORE_FILE_NAME; an empty dataDir means the working
// directory. A trailing separator on dataDir is fine.
std::string JoinStorePath(const std::string& dataDir);
// JoinStorePath plus creating dataDir (and its parents) when missing.
std::string DefaultStorePath(const std::string& dataDir);

// ---- folders ----
// True when dir exists as a folder afterwards; logs what failed otherwise.
bool MakeDirectories(const std::string& dir);
// Makes the folder that will hold filePath; true for a bare file name.
bool MakeParentDirectories(const std::string& filePath);

}  // namespace platform
