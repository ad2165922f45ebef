// SPDX-License-Identifier: MIT
// What the hosts ask of the file system where systems differ, beside the
// questions of file_place.h and the writing of replace_file.h: the flags of
// the files they open, and how a name in UTF-8 becomes a path.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zdoran {

// Flags that every file the hosts open gets beside its access mode: not
// inherited by programs started later, and binary where the system would
// otherwise turn LF into CR LF and stop reading at ^Z.
extern const int kPrivateOpenFlags;

// What separates the parts of a path: "/", and on Windows "\\" as well.
extern const std::string_view kPathSeparators;

// A path from a name in UTF-8, as the command line and the key script give
// names: the C++ library would read a narrow name in the C locale's code
// page where the system's names are UTF-16.
std::filesystem::path PathFromUtf8(std::string_view name);

// The system's part of writing a file whole (replace_file.h): a new file
// made where none is, with the permissions of the file at `like` when one
// is there (the descriptor, or -1 with errno set: EEXIST when the name is
// taken); a rename that replaces the file at `to` in one step (0 or the
// errno); and the removal of a file, async-signal-safe where the system
// has signals.
int CreateNewFile(const std::string& name, const std::string& like);
int RenameReplacing(const std::string& from, const std::string& to);
void RemoveFileNow(const char* name);

// Opens a device or a pipe that is there for writing, the bytes to go to it
// as they come. Returns the descriptor, or -1 with errno set: ENXIO for a
// pipe that no process reads, which is not waited for.
int OpenDeviceForWriting(const std::string& path);

}  // namespace zdoran
