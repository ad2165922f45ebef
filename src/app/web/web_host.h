// SPDX-License-Identifier: MIT
// The web host: the program in a browser page.
//
// Keys come from the page (page.js), which queues them as key words
// (page_bridge.h); the picture goes to the page's canvas, and the words on
// the screen go to the page's screen-reader region and its copy button,
// read from the screen's record of them. Waiting for a key or for time to pass suspends the
// program (ASYNCIFY) and hands the browser back its event loop, so an idle
// page does nothing at all; a program that is kept busy by a flood of keys
// hands it back too, every few milliseconds.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/web/page_bridge.h"
#include "device/host.h"
#include "device/render.h"
#include "device/screen.h"

namespace zdoran::web {

class WebHost final : public Host {
 public:
  WebHost();

  // The screen to show when the program is kept busy by keys.
  void WatchScreen(const Screen& screen) { watched_ = &screen; }

  // Hands over the keys the page has queued. When the program has held the
  // browser's event loop for a slice, it first gives it back once.
  void PumpKeys(KeyInbox& inbox) override;
  // Shows the screen if it changed, then sleeps until the page has a key.
  void WaitForInput(const Screen& screen) override;
  void Delay(std::uint16_t ms, const Screen& screen) override;
  void WriteStandardOutput(std::string_view bytes) override;
  bool GraphicsAvailable() const override { return true; }

  // Puts the screen on the canvas unless the canvas shows it already, and
  // the screen's texts in the page's screen-reader region.
  void Present(const Screen& screen);
  // Tells the page that the program has ended with `status`.
  void ReportEnd(int status);

 private:
  void Sleep(unsigned ms, const Screen& screen, const char* state);
  // Gives the page what is new to say about the screen, and its text to copy.
  void TellScreenText(const Screen& screen);

  // The canvas's bytes, on the boundary the conversion stores fastest to.
  PictureBuffer picture_;
  bool presented_ = false;
  std::uint64_t presented_version_ = 0;
  SpokenScreen spoken_;
  const Screen* watched_ = nullptr;
  // When the program last got the event loop from the browser, in
  // milliseconds of the page's clock.
  double resumed_at_ = 0;
};

}  // namespace zdoran::web
