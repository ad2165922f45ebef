// SPDX-License-Identifier: MIT
// The calculator in a browser page: the whole program on the web host. When
// it ends, the canvas keeps its last picture and the page shows the status.
#include "app/web/web_host.h"
#include "device/machine.h"
#include "flow/driver.h"

namespace {
// The machine holds the whole display: too big for the stack.
zdoran::web::WebHost host;
zdoran::Machine machine(host, nullptr);
}  // namespace

int main() {
  host.WatchScreen(machine.screen);
  const int status = zdoran::RunProgram(machine);
  host.Present(machine.screen);
  host.ReportEnd(status);
  return 0;
}
