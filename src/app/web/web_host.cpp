// SPDX-License-Identifier: MIT
#include "app/web/web_host.h"

#include <emscripten.h>

#include <string>

#include "device/render.h"

// The page side of these calls is the ZDoranPage object of page.js.

// Moves up to `capacity` queued key words into `words`; returns how many.
EM_JS(int, zdoran_page_take_keys, (std::uint32_t* words, int capacity), {
  return ZDoranPage.takeKeys(HEAPU32, words >> 2, capacity);
});

// Resolves when the page has a key queued (at once if it has one already).
EM_ASYNC_JS(void, zdoran_page_wait_for_key, (), { await ZDoranPage.keyArrival(); });

EM_JS(void, zdoran_page_set_state, (const char* state), { ZDoranPage.setState(UTF8ToString(state)); });

// The canvas takes its bytes straight from the program's memory: a view,
// made afresh for each picture since the memory may have grown since.
EM_JS(void, zdoran_page_present, (const void* rgba, int width, int height), {
  ZDoranPage.present(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
});

EM_JS(void, zdoran_page_screen_text, (const char* name, const char* lines, int new_screen, const char* copy), {
  ZDoranPage.screenText(UTF8ToString(name), UTF8ToString(lines), new_screen !== 0, UTF8ToString(copy));
});

EM_JS(void, zdoran_page_output, (const char16_t* text, int length), {
  ZDoranPage.output(String.fromCharCode.apply(null, HEAPU16.subarray(text >> 1, (text >> 1) + length)));
});

EM_JS(void, zdoran_page_ended, (int status), { ZDoranPage.ended(status); });

namespace zdoran::web {

namespace {

// How long the program may keep the browser's event loop while keys keep
// coming, before it gives it back once: well under what a person notices.
constexpr double kSliceMs = 25;
// Key words taken from the page per call.
constexpr int kKeyBatch = 1024;

}  // namespace

WebHost::WebHost()
    : resumed_at_(emscripten_get_now()) {}

void WebHost::PumpKeys(KeyInbox& inbox) {
  if (watched_ && emscripten_get_now() - resumed_at_ >= kSliceMs) Sleep(0, *watched_, "running");
  std::uint32_t words[kKeyBatch];
  for (;;) {
    const int count = zdoran_page_take_keys(words, kKeyBatch);
    for (int i = 0; i < count; ++i)
      if (const std::optional<KeyEvent> key = KeyOfWord(words[i])) inbox.Push(*key);
    if (count < kKeyBatch) return;
  }
}

void WebHost::WaitForInput(const Screen& screen) {
  Present(screen);
  zdoran_page_set_state("waiting");
  zdoran_page_wait_for_key();
  zdoran_page_set_state("running");
  resumed_at_ = emscripten_get_now();
}

void WebHost::Delay(std::uint16_t ms, const Screen& screen) { Sleep(ms, screen, "delay"); }

void WebHost::Sleep(unsigned ms, const Screen& screen, const char* state) {
  Present(screen);
  zdoran_page_set_state(state);
  // Even a pause of 0 gives the browser its event loop back once.
  emscripten_sleep(ms);
  zdoran_page_set_state("running");
  resumed_at_ = emscripten_get_now();
}

void WebHost::WriteStandardOutput(std::string_view bytes) {
  const std::u16string text = StandardOutputAsText(bytes);
  zdoran_page_output(text.data(), static_cast<int>(text.size()));
}

void WebHost::Present(const Screen& screen) {
  TellScreenText(screen);
  if (presented_ && presented_version_ == screen.version) return;
  const PictureSize size = RenderedSize(screen);
  RenderScreen(screen, picture_.data(), PixelOrder::Rgba);
  zdoran_page_present(picture_.data(), size.width, size.height);
  presented_ = true;
  presented_version_ = screen.version;
}

void WebHost::TellScreenText(const Screen& screen) {
  if (!spoken_.Update(screen.words)) return;
  std::string lines;
  for (const std::string& line : spoken_.NewLines()) {
    if (!lines.empty()) lines += '\n';
    lines += line;
  }
  zdoran_page_screen_text(spoken_.Name().c_str(), lines.c_str(), spoken_.NewScreen() ? 1 : 0,
                          spoken_.CopyText().c_str());
}

void WebHost::ReportEnd(int status) { zdoran_page_ended(status); }

}  // namespace zdoran::web
