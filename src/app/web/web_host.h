// The web host: the program in a browser page.
//
// Keys come from the page's keydown handler (page.js), which queues them as
// key words (page_bridge.h); the picture goes to the page's canvas. Waiting
// for a key or for time to pass suspends the program (ASYNCIFY) and hands
// the browser back its event loop, so an idle page does nothing at all.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "device/host.h"
#include "device/screen.h"

namespace zdoran::web {

class WebHost final : public Host {
 public:
  WebHost();

  void PumpKeys(KeyInbox& inbox) override;
  // Shows the screen if it changed, then sleeps until the page has a key.
  void WaitForInput(const Screen& screen) override;
  void Delay(std::uint16_t ms, const Screen& screen) override;
  void WriteStandardOutput(std::string_view bytes) override;
  bool GraphicsAvailable() const override { return true; }

  // Puts the screen on the canvas unless the canvas shows it already.
  void Present(const Screen& screen);
  // Tells the page that the program has ended with `status`.
  void ReportEnd(int status);

 private:
  std::vector<std::uint32_t> pixels_;
  bool presented_ = false;
  std::uint64_t presented_version_ = 0;
};

}  // namespace zdoran::web
