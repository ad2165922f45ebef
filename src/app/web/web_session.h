// SPDX-License-Identifier: MIT
// The page's key scripts: the script a page starts with (from its address
// or a file given to it), and the session's keys as a script for the page's
// link and its download, all read and written by the runner's own parser
// and writer.
#pragma once

#include "app/common/key_script.h"
#include "app/common/key_session.h"

namespace zdoran::web {

// The script the page hands over for this start, parsed. A script with an
// error is shown to the user by the page, and the program starts without it.
KeyScript TakeStartScript();

// Makes the session's keys, and the parser, reachable from the page.
void ConnectSession(const KeySessionHost& session);

}  // namespace zdoran::web
