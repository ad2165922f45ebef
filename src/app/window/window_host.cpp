// SPDX-License-Identifier: MIT
#include "app/window/window_host.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "app/common/platform_hooks.h"
#include "app/common/png_writer.h"
#include "app/window/layout.h"
#include "app/window/video_driver.h"
#include "app/window/window_icon.h"
#include "device/screen.h"

namespace zdoran::window {

namespace {

// The longest single sleep: waits stay short enough that a stop request
// is never left waiting.
constexpr std::uint32_t kLongestSleepMs = 200;
constexpr const char* kTitle = "Z-DORAN";
// The window's own keys, in the title for the first seconds: nothing else
// on the screen says that they are there.
constexpr const char* kHostKeysHint =
    "F11 full screen, F12 save picture, Ctrl+V paste, Ctrl+Shift+C copy text, Ctrl+Pause stop";
constexpr Uint64 kHintMs = 6000;
// The smallest window that stays readable: half the picture's size.
constexpr int kSmallestWidth = kScreenWidth / 2;
constexpr int kSmallestHeight = kScreenHeight / 2;

std::string SdlError(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

// The longest prefix of `text` of at most `limit` bytes that ends between
// two UTF-8 characters.
std::string_view CutAtCharacter(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

// The clipboard's text, read on X11 by our own transfer, which takes large
// ones too; elsewhere by SDL.
ClipboardText ReadClipboard(SDL_Window* window, std::size_t limit, Selection which) {
  if (std::optional<ClipboardText> x11 = ReadX11Clipboard(window, limit, which)) return *x11;
  ClipboardText clip;
  const bool primary = which == Selection::Primary;
  if (!(primary ? SDL_HasPrimarySelectionText() : SDL_HasClipboardText())) return clip;
  char* text = primary ? SDL_GetPrimarySelectionText() : SDL_GetClipboardText();
  if (!text) {
    clip.error = SDL_GetError();
    return clip;
  }
  clip.text = text;
  clip.total = clip.text.size();
  SDL_free(text);
  return clip;
}

}  // namespace

WindowHost::Opened WindowHost::Open(const WindowOptions& options) {
  // Sharp pixels: nearest sampling whenever the picture is scaled up.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // A 640x480 picture that changes a few times a second needs no GPU: the
  // software renderer scales it in a few milliseconds and spares loading a
  // graphics driver stack, which would cost several times our own memory
  // and start-up time. SDL_RENDER_DRIVER still chooses another.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (std::string why = ChooseVideoDriver(); !why.empty()) return {nullptr, why};
  ForgiveEventsToClosedWindows();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return {nullptr, DisplayFailure(SDL_GetError())};
  std::unique_ptr<WindowHost> host(new WindowHost(options));

  SDL_Rect desktop{0, 0, kScreenWidth, kScreenHeight};
  if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) SDL_GetDisplayBounds(0, &desktop);
  // The command line's choice, else what the window was last left at.
  host->settings_path_ = SettingsPath();
  const ParsedSettings remembered =
      host->settings_path_.empty() ? ParsedSettings{} : ReadSettings(host->settings_path_);
  if (!remembered.problem.empty()) std::fprintf(stderr, "zdoran: %s\n", remembered.problem.c_str());
  const StartSettings start = ChooseStartSettings(options, remembered.settings, desktop.w, desktop.h);
  if (!start.note.empty()) std::fprintf(stderr, "zdoran: %s\n", start.note.c_str());
  host->settings_ = start.settings;
  host->saved_settings_ = remembered.settings;
  const int scale = start.settings.scale;
  host->window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth * scale,
                                   kScreenHeight * scale,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (!host->window_) return {nullptr, SdlError("cannot open a window")};
  host->shown_title_ = kTitle;
  SDL_SetWindowMinimumSize(host->window_, kSmallestWidth, kSmallestHeight);
  if (const std::string why = SetWindowIcon(host->window_); !why.empty())
    std::fprintf(stderr, "zdoran: %s\n", why.c_str());
  host->renderer_ = SDL_CreateRenderer(host->window_, -1, 0);
  if (!host->renderer_) return {nullptr, SdlError("cannot open a window: no renderer")};
  host->texture_ = SDL_CreateTexture(host->renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     kScreenWidth, kScreenHeight);
  host->small_texture_ = SDL_CreateTexture(host->renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                           kScreenWidth, kScreenHeight);
  if (!host->texture_ || !host->small_texture_) return {nullptr, SdlError("cannot open a window: no texture")};
  SDL_SetTextureScaleMode(host->texture_, SDL_ScaleModeNearest);
  SDL_AddEventWatch(&WindowHost::WatchEvent, host.get());

  // The mouse plays no part but for the middle button's paste; its other
  // events would only wake the host.
  for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL, SDL_FINGERMOTION, SDL_FINGERDOWN,
                      SDL_FINGERUP, SDL_KEYMAPCHANGED})
    SDL_EventState(type, SDL_IGNORE);
  SDL_StartTextInput();

  // Shown only once it can draw, so it never appears half set up.
  host->pixels_.assign(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0xFF000000u);
  if (start.settings.fullscreen) host->SetFullscreen(true);
  if (start.save) host->SaveSettings();
  host->Notice(kHostKeysHint, kHintMs);
  SDL_ShowWindow(host->window_);
  host->Redraw();
  return {std::move(host), {}};
}

WindowHost::~WindowHost() {
  SDL_DelEventWatch(&WindowHost::WatchEvent, this);
  if (small_texture_) SDL_DestroyTexture(small_texture_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

// --- Host ------------------------------------------------------------------

void WindowHost::PumpKeys(KeyInbox& inbox) {
  EndIfStopped();
  HandleEvents();
  EndIfStopped();
  while (!pending_.empty()) {
    inbox.Push(pending_.front());
    pending_.pop_front();
  }
}

void WindowHost::WaitForInput(const Screen& screen) {
  EndIfStopped();
  Show(screen);
  HandleEvents();
  EndIfStopped();
  if (!pending_.empty()) return;
  WaitForEvents(kLongestSleepMs);
  EndIfStopped();
}

void WindowHost::Delay(std::uint16_t ms, const Screen& screen) {
  EndIfStopped();
  Show(screen);
  const Uint64 deadline = SDL_GetTicks64() + ms;
  for (Uint64 now = SDL_GetTicks64(); now < deadline; now = SDL_GetTicks64()) {
    WaitForEvents(static_cast<std::uint32_t>(std::min<Uint64>(deadline - now, kLongestSleepMs)));
    EndIfStopped();
  }
  HandleEvents();
  EndIfStopped();
}

void WindowHost::WriteStandardOutput(std::string_view bytes) {
  report_written_ = true;
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

void WindowHost::HoldFinalPicture(const Screen& screen, int status) {
  holding_ = true;
  hold_since_ = SDL_GetTicks();
  pending_.clear();
  char title[96];
  std::snprintf(title, sizeof title, "%s - Runtime error %03d - press a key or close the window", kTitle, status);
  title_ = title;
  // The error's line in the title goes before any other.
  notice_.clear();
  Show(screen);
  UpdateTitle();
  while (!StopRequested()) WaitForEvents(kLongestSleepMs);
}

// --- Events ----------------------------------------------------------------

void WindowHost::WaitForEvents(std::uint32_t timeout_ms) {
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, static_cast<int>(SleepLimit(timeout_ms)))) HandleEvent(event);
  HandleEvents();
}

void WindowHost::HandleEvents() {
  // One event at a time, looking for a stop request before each: a backlog
  // of keys (a held F12, a long paste) never delays the end.
  SDL_Event event;
  while (!StopRequested() && SDL_PollEvent(&event)) HandleEvent(event);
  if (redraw_) Redraw();
  UpdateTitle();
}

bool WindowHost::StopRequested() const { return close_requested_ || hold_ended_ || InterruptRequested(); }

void WindowHost::EndIfStopped() {
  CheckInterrupt();
  // The window closed, or the session asks the program to stop: the end,
  // with no report.
  if (close_requested_) throw ProgramEnd{255};
}

// Called as each event enters the queue, so that a close is known at once
// even behind a long backlog.
int WindowHost::WatchEvent(void* host, SDL_Event* event) {
  if (event->type == SDL_QUIT || (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_CLOSE))
    static_cast<WindowHost*>(host)->close_requested_ = true;
  return 0;
}

void WindowHost::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      close_requested_ = true;
      return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) close_requested_ = true;
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Resized(event.window.data1, event.window.data2);
      redraw_ = true;
      return;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_MIDDLE && !holding_) PasteClipboard(Selection::Primary);
      return;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // The texture's contents may be gone: upload the picture again.
      if (shown_any_) SDL_UpdateTexture(texture_, nullptr, pixels_.data(), kScreenWidth * 4);
      redraw_ = true;
      return;
    default:
      break;
  }
  const MappedKeys mapped = mapper_.Map(event);
  if (!holding_) {
    pending_.insert(pending_.end(), mapped.keys.begin(), mapped.keys.end());
  } else if (!mapped.keys.empty() && event.common.timestamp >= hold_since_) {
    hold_ended_ = true;
  }
  switch (mapped.action) {
    case DesktopAction::None: break;
    case DesktopAction::ToggleFullscreen: ToggleFullscreen(); break;
    case DesktopAction::SavePicture: SavePicture(); break;
    case DesktopAction::Paste:
      if (!holding_) PasteClipboard();
      break;
    case DesktopAction::CopyText: CopyScreenText(); break;
  }
}

// --- The picture -----------------------------------------------------------

void WindowHost::Show(const Screen& screen) {
  screen_ = &screen;
  if (shown_any_ && screen.version == shown_version_) return;
  RenderScreen(screen, pixels_.data(), PixelOrder::Argb);
  shown_size_ = RenderedSize(screen);
  shown_version_ = screen.version;
  shown_any_ = true;
  const SDL_Rect area{0, 0, shown_size_.width, shown_size_.height};
  SDL_UpdateTexture(texture_, &area, pixels_.data(), kScreenWidth * 4);
  Redraw();
}

void WindowHost::Redraw() {
  redraw_ = false;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  // The renderer's output is in device pixels, so HiDPI screens get whole
  // device pixels per picture pixel too. It can be larger than the window
  // really is (SDL takes a size asked for as given before the desktop
  // answers), and only its part inside the window shows.
  int out_w = 0;
  int out_h = 0;
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  if (const std::optional<WindowSize> real = ServerWindowSize(window_)) {
    out_w = std::min(out_w, real->width);
    out_h = std::min(out_h, real->height);
  }
  if (shown_any_ && out_w > 0 && out_h > 0) {
    const Rect fit = FitPicture(out_w, out_h, shown_size_.width, shown_size_.height);
    const SDL_Rect target{fit.x, fit.y, fit.w, fit.h};
    if (fit.w < shown_size_.width) {
      // Below its own size the picture is shrunk by averaging: dropping
      // whole rows and columns would cut strokes of the text.
      small_.resize(static_cast<std::size_t>(fit.w) * fit.h);
      ShrinkPicture(pixels_.data(), shown_size_.width, shown_size_.height, kScreenWidth, small_.data(), fit.w, fit.h,
                    fit.w);
      const SDL_Rect area{0, 0, fit.w, fit.h};
      SDL_UpdateTexture(small_texture_, &area, small_.data(), fit.w * 4);
      SDL_RenderCopy(renderer_, small_texture_, &area, &target);
    } else {
      const SDL_Rect source{0, 0, shown_size_.width, shown_size_.height};
      SDL_RenderCopy(renderer_, texture_, &source, &target);
    }
  }
  SDL_RenderPresent(renderer_);
}

void WindowHost::ToggleFullscreen() { SetFullscreen(!fullscreen_); }

void WindowHost::Resized(int width, int height) {
  // Full screen's size is the display's, not the user's choice.
  if (fullscreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN)) return;
  if (width < kSmallestWidth || height < kSmallestHeight) {
    // Only a window manager keeps to the smallest size that the window
    // asks for; without one, the window holds to it itself.
    SDL_SetWindowSize(window_, std::max(width, kSmallestWidth), std::max(height, kSmallestHeight));
    return;
  }
  SettingsChanged({ScaleOfWindow(width, height), false});
}

void WindowHost::SettingsChanged(const WindowSettings& now) {
  if (now == settings_) return;
  settings_ = now;
  SaveSettings();
}

void WindowHost::SaveSettings() {
  if (settings_path_.empty() || saved_settings_ == settings_) return;
  const std::string why = WriteSettings(settings_path_, settings_);
  if (why.empty()) {
    saved_settings_ = settings_;
  } else if (!settings_failed_) {
    settings_failed_ = true;
    std::fprintf(stderr, "zdoran: %s\n", why.c_str());
  }
}

void WindowHost::SetFullscreen(bool on) {
  if (on == fullscreen_) return;
  fullscreen_ = on;
  redraw_ = true;
  SettingsChanged({settings_.scale, on});
  if (on) {
    desktop_fullscreen_ = DesktopDoesFullscreen(window_);
    if (desktop_fullscreen_) {
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
      return;
    }
    // Nobody on the desktop makes windows full screen: the window covers
    // its display itself.
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_Rect display{0, 0, 0, 0};
    const int index = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    if (SDL_GetDisplayBounds(index, &display) != 0) return;
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
    return;
  }
  if (desktop_fullscreen_) {
    SDL_SetWindowFullscreen(window_, 0);
    return;
  }
  SDL_SetWindowBordered(window_, SDL_TRUE);
  SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
  SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
}

// --- Pictures, clipboard and title -----------------------------------------

void WindowHost::SavePicture() {
  if (!screen_) {
    std::fprintf(stderr, "zdoran: no picture to save yet\n");
    Notice("no picture to save yet");
    return;
  }
  const PictureFolder::NewPicture picture = pictures_.NewPicturePath(std::time(nullptr));
  const std::string error = picture.error.empty() ? WriteScreenPng(*screen_, picture.path.string()) : picture.error;
  if (error.empty()) {
    std::fprintf(stderr, "zdoran: picture saved as %s\n", picture.path.string().c_str());
    Notice("saved " + picture.path.filename().string());
  } else {
    // The error says itself what could not be done ("cannot make the folder
    // ...", "cannot create the picture ...").
    std::fprintf(stderr, "zdoran: %s\n", error.c_str());
    Notice(error);
  }
}

void WindowHost::PasteClipboard(Selection which) {
  const ClipboardText clip = ReadClipboard(window_, kLargestPaste, which);
  if (!clip.error.empty()) {
    Notice("cannot paste: " + clip.error);
    return;
  }
  const std::string_view typed = CutAtCharacter(clip.text, kLargestPaste);
  const TypedText keys = TypeText(typed);
  std::string notice;
  if (typed.size() < clip.total)
    notice = "pasted " + std::to_string(typed.size()) + " of " + (clip.total_is_lower_bound ? "over " : "") +
             std::to_string(clip.total) + " bytes, the rest was left out";
  // A paste that lost characters says so: what was typed is not all that
  // was copied.
  if (keys.dropped > 0)
    notice += (notice.empty() ? "pasted, but " : "; ") + std::to_string(keys.dropped) +
              (keys.dropped == 1 ? " character was" : " characters were") +
              " left out (NUL, control, not UTF-8, or not in code page 437)";
  if (!notice.empty()) Notice(notice);
  pending_.insert(pending_.end(), keys.keys.begin(), keys.keys.end());
}

void WindowHost::CopyScreenText() {
  if (!screen_) {
    Notice("no text to copy yet");
    return;
  }
  if (SDL_SetClipboardText(ReadingOrderText(screen_->words).c_str()) != 0) {
    Notice(std::string("cannot copy: ") + SDL_GetError());
    return;
  }
  Notice("the screen's text is on the clipboard");
}

void WindowHost::Notice(const std::string& text, Uint64 ms) {
  notice_ = text;
  notice_until_ = SDL_GetTicks64() + ms;
  UpdateTitle();
}

void WindowHost::UpdateTitle() {
  if (!notice_.empty() && SDL_GetTicks64() >= notice_until_) notice_.clear();
  const std::string title = notice_.empty() ? title_ : std::string(kTitle) + " - " + notice_;
  if (title == shown_title_) return;
  SDL_SetWindowTitle(window_, title.c_str());
  shown_title_ = title;
}

std::uint32_t WindowHost::SleepLimit(std::uint32_t timeout_ms) const {
  if (notice_.empty()) return timeout_ms;
  const Uint64 now = SDL_GetTicks64();
  const Uint64 left = notice_until_ > now ? notice_until_ - now : 0;
  return static_cast<std::uint32_t>(std::min<Uint64>(timeout_ms, left + 1));
}

}  // namespace zdoran::window
