// SPDX-License-Identifier: MIT
// Key scripts as files: read whole and parsed, or written whole under a
// temporary name and renamed into place, so that a failed write leaves the
// old file as it was.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "app/common/key_script.h"

namespace zdoran {

// The keys of the script in the file, "-" being standard input, or the
// one-line report of why there are none ("cannot read the key script F:
// reason", "F:3:7: what", with "standard input" for F where it was read).
// A standard input that was closed when the run started is no script.
std::variant<KeyScript, std::string> LoadKeyScript(const std::string& path, bool standard_input_closed = false);

// Why a script could not be written at `path` later, or "": its folder must
// be there and writable. Asked before a session, so none is lost.
std::string CheckKeyScriptTarget(const std::string& path);

// Writes the script as every output is written: whole, or the file that
// was there stays as it was. Returns "" or what went wrong ("cannot create
// the key record F: reason").
std::string SaveKeyScript(const std::string& path, std::string_view script);

}  // namespace zdoran
