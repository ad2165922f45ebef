// SPDX-License-Identifier: MIT
// Writing a file whole or not at all: the bytes go to a new file of a
// name of its own in the same folder, which takes the real name in one
// step when it is complete. Whoever reads the real name sees the old file
// or the new one, never a part.
#pragma once

#include <string>

namespace zdoran {

// Creates a new, empty file beside `path` (same folder), open for
// writing, and puts its name in `temp_name`. Returns the descriptor, or -1
// with errno set. The file keeps the mode of a file already at `path`.
int CreateFileBeside(const std::string& path, std::string& temp_name);

// Gives the file made by CreateFileBeside the name `path`, replacing what
// was there. Returns 0 or the errno of the failure; on failure the file
// made is removed.
int MoveIntoPlace(const std::string& temp_name, const std::string& path);

// Removes a file made by CreateFileBeside that will not be used.
void DropFileBeside(const std::string& temp_name);

// Removes every file made by CreateFileBeside and not yet moved or
// dropped: for a process that must end at once. Async-signal-safe.
void DropFilesBesideNow();

}  // namespace zdoran
