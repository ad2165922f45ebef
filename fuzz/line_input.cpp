// SPDX-License-Identifier: MIT
// The line editor on arbitrary key sequences, keys arriving one at a time
// or typed ahead: every delivered line is what a plain model of the editing
// keys gives, at most 126 characters of codes 0x20 to 0xFF, and the cursor
// stays on the screen. Ctrl-Break ends the program with 255.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "device/machine.h"
#include "fuzz_support.h"
#include "support/device_probe.h"

namespace {

using namespace zdoran;
using namespace zdoran::fuzz;

// The editing keys as the user sees them: a line of up to 126 characters
// and the held characters, the previous line as this one overwrites it.
struct EditorModel {
  std::string line;
  std::string held;
  std::vector<std::string> delivered;

  void Add(char c) {
    if (line.size() >= 126) return;
    if (line.size() < held.size()) held[line.size()] = c;
    else held += c;
    line += c;
  }
  void Key(std::uint8_t code) {
    if (code >= 32) return Add(static_cast<char>(code));
    switch (code) {
      case 8: case 19:
        if (!line.empty()) line.pop_back();
        break;
      case 27: case 1:
        line.clear();
        break;
      case 4:
        if (line.size() < held.size()) Add(held[line.size()]);
        break;
      case 6:
        while (line.size() < held.size() && line.size() < 126) Add(held[line.size()]);
        break;
      case 13:
        delivered.push_back(line);
        held = line;
        line.clear();
        break;
      default:
        break;
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool typed_ahead = data[0] & 1;
  std::vector<KeyEvent> keys = KeysFromBytes(data + 1, size - 1);

  // What the user should get: the lines up to the first Ctrl-Break; typed
  // ahead, a break drops every key still waiting, so nothing is delivered.
  EditorModel model;
  bool has_break = false;
  for (const KeyEvent& key : keys) {
    if (key.kind == KeyEvent::Kind::Break) {
      has_break = true;
      break;
    }
    if (key.kind == KeyEvent::Kind::Code) model.Key(key.code);
  }
  if (has_break && typed_ahead) model.delivered.clear();

  testing::ScriptedHost host = FedHost(keys, typed_ahead);
  auto machine = std::make_unique<Machine>(host, nullptr);
  TextConsole& console = machine->console;

  std::vector<std::string> lines;
  std::string current;
  int status = -1;
  try {
    for (;;) {
      const std::uint8_t c = console.PeekInput();
      using testing::DeviceProbe;
      FUZZ_CHECK(DeviceProbe::InputLine(console).size() <= 126, "a line of more than 126 characters");
      const int column = DeviceProbe::CursorColumn(console), row = DeviceProbe::CursorRow(console);
      FUZZ_CHECK(column >= 1 && column <= 80 && row >= 1 && row <= 25, "the cursor left the screen");
      console.AdvanceInput();
      if (c == '\r') {
        FUZZ_CHECK(console.PeekInput() == '\n', "a line without its LF");
        console.AdvanceInput();
        lines.push_back(current);
        current.clear();
      } else {
        FUZZ_CHECK(c >= 0x20, "a delivered line holds code " + std::to_string(c));
        current += static_cast<char>(c);
      }
    }
  } catch (const KeysRanOut&) {
  } catch (const ProgramEnd& end) {
    status = end.status;
  }

  FUZZ_CHECK(status == (has_break ? 255 : -1), "the run ended with " + std::to_string(status));
  FUZZ_CHECK(host.standard_output.empty(), "the line input wrote to standard output");
  FUZZ_CHECK(lines.size() == model.delivered.size(),
             std::to_string(lines.size()) + " lines delivered, want " + std::to_string(model.delivered.size()));
  for (std::size_t i = 0; i < lines.size(); ++i)
    FUZZ_CHECK(lines[i] == model.delivered[i],
               "line " + std::to_string(i + 1) + " is \"" + lines[i] + "\", want \"" + model.delivered[i] + "\"");
  return 0;
}
