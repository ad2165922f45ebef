// SPDX-License-Identifier: MIT
#include "app/web/web_session.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

// The page side of these calls is the ZDoranSession object of session.js.

// The bytes of the start script in memory of ours (freed by the caller), and
// their count in *size.
EM_JS(char*, zdoran_page_start_script, (int* size), {
  const bytes = ZDoranSession.startScript();
  const at = _malloc(bytes.length + 1);
  HEAPU8.set(bytes, at);
  HEAP32[size >> 2] = bytes.length;
  return at;
});

EM_JS(void, zdoran_page_script_refused, (int line, int column, const char* what), {
  ZDoranSession.startScriptRefused(line, column, UTF8ToString(what));
});

EM_JS(void, zdoran_page_connect_session, (), {
  ZDoranSession.connect({
    sessionScript: () => UTF8ToString(_zdoran_session_script()),
    checkScript: (bytes) => {
      const at = _malloc(bytes.length + 1);
      HEAPU8.set(bytes, at);
      const answer = UTF8ToString(_zdoran_check_script(at, bytes.length));
      _free(at);
      return answer;
    },
  });
});

namespace zdoran::web {

namespace {

const KeySessionHost* connected = nullptr;
// What the page last asked for, kept until it asks again.
std::string answer;

int Clamped(std::uint64_t n) { return static_cast<int>(std::min<std::uint64_t>(n, INT32_MAX)); }

}  // namespace

KeyScript TakeStartScript() {
  int size = 0;
  char* bytes = zdoran_page_start_script(&size);
  auto read = ReadKeyScript(std::string_view(bytes, static_cast<std::size_t>(size)));
  std::free(bytes);
  if (const auto* error = std::get_if<KeyScriptError>(&read)) {
    zdoran_page_script_refused(Clamped(error->line), Clamped(error->column), error->what.c_str());
    return {};
  }
  return std::get<KeyScript>(std::move(read));
}

void ConnectSession(const KeySessionHost& session) {
  connected = &session;
  zdoran_page_connect_session();
}

}  // namespace zdoran::web

// The session's keys so far as a key script, UTF-8.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zdoran_session_script() {
  using namespace zdoran::web;
  answer = connected ? connected->Script() : std::string();
  return answer.c_str();
}

// "" for a script that reads, else "LINE\tCOLUMN\twhat is wrong".
extern "C" EMSCRIPTEN_KEEPALIVE const char* zdoran_check_script(const char* bytes, int size) {
  using namespace zdoran::web;
  const auto read = zdoran::ReadKeyScript(std::string_view(bytes, static_cast<std::size_t>(std::max(size, 0))));
  const auto* error = std::get_if<zdoran::KeyScriptError>(&read);
  answer = error ? std::to_string(error->line) + "\t" + std::to_string(error->column) + "\t" + error->what : "";
  return answer.c_str();
}
