// The one interface between the program and the machine it runs on.
//
// The program and its devices are the same everywhere; a host supplies the
// keyboard, the passing of time, the place where the picture is shown and the
// process's standard output. There are three hosts: the window, the headless
// runner and the web page.
#pragma once

#include <cstdint>
#include <string_view>

namespace zdoran {

class Screen;
class KeyInbox;

// Thrown to end the program; caught only by RunProgram, which returns the
// status. Hosts throw it too, when the user closes the window (255).
struct ProgramEnd {
  int status;
};

class Host {
 public:
  virtual ~Host() = default;

  // Hand every key that has arrived by now to the inbox, in arrival order.
  // Never waits.
  virtual void PumpKeys(KeyInbox& inbox) = 0;

  // The program has nothing to do until a key arrives. Show the screen and
  // wait until something may have arrived; callers pump and loop, so a host
  // may also return early. The headless host advances its virtual clock to
  // the next key here, or ends the run when its keys are used up.
  virtual void WaitForInput(const Screen& screen) = 0;

  // Pause for about ms milliseconds, showing the screen. Keys that arrive
  // meanwhile stay with the host until the next PumpKeys.
  virtual void Delay(std::uint16_t ms, const Screen& screen) = 0;

  // Bytes for the process's standard output (the run-time error line).
  virtual void WriteStandardOutput(std::string_view bytes) = 0;

  // Whether a 640x480 16-colour graphics mode can be entered.
  virtual bool GraphicsAvailable() const = 0;
};

// Where the keys go: the console's keyboard buffer.
class KeyInbox {
 public:
  virtual ~KeyInbox() = default;
  virtual void PushKey(std::uint8_t code) = 0;        // an ordinary key
  virtual void PushExtended(std::uint8_t scan) = 0;   // 0, then the scan code
  virtual void PushBreak() = 0;                       // Ctrl-Break
};

}  // namespace zdoran
