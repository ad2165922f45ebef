// SPDX-License-Identifier: MIT
// Where a file name leads, and whether two names lead to one file: the
// questions the runner asks before it writes anything, so that no output
// lands on an input or on another output.
#pragma once

#include <filesystem>
#include <string>

namespace zdoran {

// The name as an absolute path with every link followed, its own last
// part included, and "." and ".." and a trailing "/" taken away. A part
// that is not there yet stays as written: that is where it will be made.
std::filesystem::path ResolvedPath(const std::string& name);

// Whether two names lead to one existing file (by its device and inode, or
// on Windows its volume's serial number and its index there); false when
// either is missing.
bool SameFile(const std::string& a, const std::string& b);

// Whether a name leads to the file open on descriptor fd.
bool IsFileOf(const std::string& name, int fd);

// What a name leads to (links followed): nothing, a regular file, a
// folder, or something else, a device or a pipe, which takes bytes as they
// come.
enum class FileKind { None, Regular, Folder, Other };
FileKind KindOfFile(const std::string& name);

}  // namespace zdoran
