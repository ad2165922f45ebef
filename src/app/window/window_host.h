// SPDX-License-Identifier: MIT
// The desktop host: the program in a window of its own.
//
// The picture is shown whenever the program waits or pauses and only when it
// has changed; while waiting, the host sleeps on the event queue. Closing the
// window, or Ctrl+C or SIGTERM in the terminal, ends the program with status
// 255; the host looks for such a stop request between any two events, so a
// backlog of keys never holds it up. After a run-time error the window keeps
// the last picture until a key or a close.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "app/window/key_map.h"
#include "app/window/options.h"
#include "app/window/picture_folder.h"
#include "app/window/settings.h"
#include "app/window/x11_desktop.h"
#include "device/host.h"
#include "device/render.h"

namespace zdoran::window {

// The most of the clipboard that one paste types.
constexpr std::size_t kLargestPaste = 64 * 1024;

class WindowHost final : public Host {
 public:
  struct Opened;
  // Opens the window as the options say; on failure says why.
  static Opened Open(const WindowOptions& options);
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  void PumpKeys(KeyInbox& inbox) override;
  void WaitForInput(const Screen& screen) override;
  void Delay(std::uint16_t ms, const Screen& screen) override;
  void WriteStandardOutput(std::string_view bytes) override;
  bool GraphicsAvailable() const override { return true; }

  // Whether the program wrote its run-time error line.
  bool ReportWritten() const { return report_written_; }
  // Shows the final picture, the report line on it, with the error in the
  // title, until a key is pressed, the window is closed or the process is
  // asked to stop. Keys typed before it began do not count.
  void HoldFinalPicture(const Screen& screen, int status);

 private:
  explicit WindowHost(const WindowOptions& options) : pictures_(options.screenshots) {}

  // Sleeps until an event arrives or timeout_ms pass, then handles every
  // event that has arrived.
  void WaitForEvents(std::uint32_t timeout_ms);
  void HandleEvents();
  void HandleEvent(const SDL_Event& event);
  bool StopRequested() const;
  // Ends the program if the window was closed or the process interrupted.
  void EndIfStopped();
  static int WatchEvent(void* host, SDL_Event* event);

  void Show(const Screen& screen);
  void Redraw();
  void SavePicture();
  void PasteClipboard(Selection which = Selection::Clipboard);
  // Puts the words on the screen on the clipboard, in reading order.
  void CopyScreenText();
  void ToggleFullscreen();
  void SetFullscreen(bool on);
  // A new window size: kept no smaller than the floor, also where no window
  // manager holds it there, and remembered as a scale.
  void Resized(int width, int height);
  // The user changed the window: the settings file follows.
  void SettingsChanged(const WindowSettings& now);
  // Writes `settings_` unless the file holds them already, saying once on
  // standard error when they cannot be written.
  void SaveSettings();

  // A line in the title, for two seconds unless told.
  static constexpr Uint64 kNoticeMs = 2000;
  void Notice(const std::string& text, Uint64 ms = kNoticeMs);
  void UpdateTitle();
  // How long a wait may sleep before the title must change.
  std::uint32_t SleepLimit(std::uint32_t timeout_ms) const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  // The picture shrunk below its own size, in its top-left corner.
  SDL_Texture* small_texture_ = nullptr;
  KeyMapper mapper_;
  std::deque<KeyEvent> pending_;
  PictureFolder pictures_;
  // The screen the program draws on, known from its first wait.
  const Screen* screen_ = nullptr;
  bool shown_any_ = false;
  std::uint64_t shown_version_ = 0;
  PictureSize shown_size_{0, 0};
  bool redraw_ = false;
  std::vector<std::uint32_t> pixels_;
  std::vector<std::uint32_t> small_;

  // Set by the event watch the moment a close arrives in the queue.
  std::atomic<bool> close_requested_ = false;
  bool report_written_ = false;
  // While the final picture is held: a key since `hold_since_` ends it.
  bool holding_ = false;
  bool hold_ended_ = false;
  Uint32 hold_since_ = 0;

  // Full screen: by the desktop where it can, else by covering the display
  // with the window, whose earlier place is kept to go back to.
  bool fullscreen_ = false;
  bool desktop_fullscreen_ = false;
  SDL_Rect windowed_{0, 0, 0, 0};

  // The window's settings now, and what the settings file holds.
  std::filesystem::path settings_path_;
  WindowSettings settings_;
  std::optional<WindowSettings> saved_settings_;
  bool settings_failed_ = false;

  std::string title_ = "Z-DORAN";
  std::string shown_title_;
  std::string notice_;
  Uint64 notice_until_ = 0;
};

struct WindowHost::Opened {
  std::unique_ptr<WindowHost> host;
  std::string error;
};

}  // namespace zdoran::window
