// SPDX-License-Identifier: MIT
// The calculator in a browser page: the whole program on the web host. When
// it ends, the canvas keeps its last picture and the page shows the status.
#include "app/common/key_session.h"
#include "app/web/web_host.h"
#include "app/web/web_session.h"
#include "device/machine.h"
#include "flow/driver.h"

namespace {
zdoran::web::WebHost host;
}  // namespace

int main() {
  // The script of the page's address (or of a file given to the page) plays
  // first, its pauses passing at once; then the program goes on live. The
  // session and the machine, which holds the whole display, are too big for
  // the stack.
  static zdoran::KeySessionHost session(host, zdoran::web::TakeStartScript(),
                                        zdoran::KeySessionHost::Pauses::PassWhilePlaying);
  static zdoran::Machine machine(session, nullptr);
  zdoran::web::ConnectSession(session);
  host.WatchScreen(machine.screen);
  const int status = zdoran::RunProgram(machine);
  host.Present(machine.screen);
  host.ReportEnd(status);
  return 0;
}
