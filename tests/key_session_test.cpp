// SPDX-License-Identifier: MIT
#include "app/common/key_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/common/headless_host.h"
#include "app/common/key_script.h"
#include "device/machine.h"
#include "device/pc_keys.h"
#include "device/trace.h"
#include "file_text.h"
#include "flow/driver.h"

namespace zdoran {
namespace {

namespace fs = std::filesystem;

// The trace of one run, with "(waiting)" where the keys ran out.
std::string TraceOf(Host& host) {
  std::string text;
  CallTrace trace([&](std::string_view line) {
    text += line;
    text += '\n';
  });
  auto machine = std::make_unique<Machine>(host, &trace);
  try {
    RunProgram(*machine);
  } catch (const KeysUsedUp&) {
    trace.Flush();
    BindMachine(nullptr);
    text += "(waiting)\n";
  }
  return text;
}

KeyScript Read(const std::string& text) {
  auto read = ReadKeyScript(text);
  if (const auto* error = std::get_if<KeyScriptError>(&read)) {
    ADD_FAILURE() << DescribeKeyScriptError("script", *error) << "\n" << text;
    return {};
  }
  return std::get<KeyScript>(std::move(read));
}

HeadlessOptions Options(bool graphics) {
  HeadlessOptions options;
  options.graphics = graphics;
  return options;
}

// A user at the keyboard, as the headless host plays one: keys come at
// their times, and the program waits for them.
struct Recorded {
  std::string trace;
  std::string script;
};
Recorded RecordSession(const KeyScript& user, bool graphics = true) {
  HeadlessHost keyboard(user, Options(graphics));
  KeySessionHost session(keyboard, {}, KeySessionHost::Pauses::Wait);
  Recorded recorded;
  recorded.trace = TraceOf(session);
  recorded.script = session.Script();
  return recorded;
}

std::string Replay(const std::string& script, bool graphics = true) {
  HeadlessHost host(Read(script), Options(graphics));
  return TraceOf(host);
}

struct GoldenCase {
  std::string name;
  std::string keys;
  std::string trace;
  bool graphics;
};

std::vector<GoldenCase> GoldenCases() {
  std::vector<GoldenCase> cases;
  for (const auto& entry : fs::directory_iterator(fs::path(ZDORAN_SOURCE_DIR) / "tests" / "golden")) {
    if (entry.path().extension() != ".keys") continue;
    fs::path base = entry.path();
    base.replace_extension();
    const std::string args = testing::ReadFile(base.string() + ".args");
    cases.push_back({base.filename().string(), testing::ReadFile(entry.path()),
                     testing::ReadFile(base.string() + ".trace"), args.find("--no-graphics") == std::string::npos});
  }
  EXPECT_GT(cases.size(), 20u);
  return cases;
}

// The golden sessions, typed by a user with their times: the program does
// what it does without a recording, and the recording replays to the same
// trace.
TEST(KeySession, GoldenSessionsRecordAndReplay) {
  for (const GoldenCase& c : GoldenCases()) {
    const Recorded recorded = RecordSession(Read(c.keys), c.graphics);
    std::string wanted = c.trace;
    if (wanted.find("Exit(") == std::string::npos) wanted += "(waiting)\n";
    EXPECT_EQ(recorded.trace, wanted) << c.name;
    EXPECT_EQ(Replay(recorded.script, c.graphics), recorded.trace) << c.name << "\n" << recorded.script;
  }
}

// A random session: keys that make the screens go (digits, Enter, the
// editing keys), now and then a break or an extended key, at times that
// fall in pauses, in waits and in the countdown.
KeyScript RandomSession(std::mt19937& random) {
  static const KeyEvent vocabulary[] = {
      KeyEvent::Code('1'), KeyEvent::Code('2'), KeyEvent::Code('3'), KeyEvent::Code('4'),
      KeyEvent::Code('5'), KeyEvent::Code('6'), KeyEvent::Code('7'), KeyEvent::Code('8'),
      KeyEvent::Code('0'), KeyEvent::Code('.'), KeyEvent::Code(13),  KeyEvent::Code(13),
      KeyEvent::Code(13),  KeyEvent::Code(8),   KeyEvent::Code(1),   KeyEvent::Code(4),
      KeyEvent::Code(6),   KeyEvent::Code('x'), KeyEvent::Code(' '), KeyEvent::Extended(pc_keys::kF1),
      KeyEvent::Extended(pc_keys::kUp),          KeyEvent::Extended(0x31),
  };
  KeyScript keys;
  std::uint32_t now = 0;
  const int count = 5 + static_cast<int>(random() % 40);
  for (int i = 0; i < count; ++i) {
    if (random() % 3 == 0) now += random() % 2500;
    KeyEvent key = vocabulary[random() % std::size(vocabulary)];
    if (random() % 60 == 0) key = KeyEvent::Break();
    if (random() % 80 == 0) key = KeyEvent::Code('9');
    if (random() % 100 == 0) key = KeyEvent::Code(27);
    keys.Add(key, now);
  }
  return keys;
}

TEST(KeySession, RandomSessionsReplayToTheSameTrace) {
  std::mt19937 random(26);
  for (int session = 0; session < 400; ++session) {
    const KeyScript user = RandomSession(random);
    const Recorded recorded = RecordSession(user);
    ASSERT_EQ(Replay(recorded.script), recorded.trace) << "session " << session << "\n" << recorded.script;
  }
}

// Played through a session, a script does what the headless runner does
// with it, whether pauses wait or pass; its recording is the same script.
TEST(KeySession, PlaysAScriptAsTheRunnerDoes) {
  std::vector<std::string> scripts;
  for (const GoldenCase& c : GoldenCases())
    if (c.graphics) scripts.push_back(c.keys);
  std::mt19937 random(1225);
  for (int i = 0; i < 100; ++i) {
    std::vector<RecordedKey> keys;
    for (const ScriptKey& k : RandomSession(random).Keys()) keys.push_back({k.key, k.arrival_ms, true});
    scripts.push_back(WriteKeyScript(keys));
  }
  for (const std::string& script : scripts) {
    const std::string wanted = Replay(script);
    for (const auto pauses : {KeySessionHost::Pauses::Wait, KeySessionHost::Pauses::PassWhilePlaying}) {
      HeadlessHost nobody(KeyScript{}, Options(true));
      KeySessionHost session(nobody, Read(script), pauses);
      EXPECT_EQ(TraceOf(session), wanted) << script;
      const std::vector<ScriptKey> played = Read(session.Script()).Keys();
      const std::vector<ScriptKey> given = Read(script).Keys();
      ASSERT_LE(played.size(), given.size()) << script;
      EXPECT_TRUE(std::equal(played.begin(), played.end(), given.begin())) << script << "\n" << session.Script();
    }
  }
}

// Passing pauses at once lasts until the program has used up the script's
// keys and waits, the result screen's second included, or until a key of
// the user's comes; then pauses take their time again.
TEST(KeySession, PausesPassUntilTheScriptIsUsedUp) {
  const struct {
    KeySessionHost::Pauses pauses;
    const char* user;
    std::uint64_t user_clock;  // the pauses that the inner host was asked for
  } cases[] = {
      {KeySessionHost::Pauses::PassWhilePlaying, "", 0},
      {KeySessionHost::Pauses::Wait, "", 3300 + 1000},
      // Typed during the first pause, so the other four, the result's
      // second and the farewell are live.
      {KeySessionHost::Pauses::PassWhilePlaying, "9", 4 * 660 + 1000 + 4 * 50 + 1500},
  };
  for (const auto& c : cases) {
    HeadlessHost user(Read(c.user), Options(true));
    KeySessionHost session(user, Read("<Enter>2\n1<Enter>\n"), c.pauses);
    TraceOf(session);
    EXPECT_EQ(user.Now(), c.user_clock) << c.user;
  }
  // Without a script nothing passes at once.
  HeadlessHost user(Read("<Esc>"), Options(true));
  KeySessionHost session(user, {}, KeySessionHost::Pauses::PassWhilePlaying);
  TraceOf(session);
  EXPECT_EQ(user.Now(), 3300u);
}

// The user's keys wait behind the script, then the user goes on.
TEST(KeySession, TheUserTypesOnAfterTheScript) {
  HeadlessHost user(Read("1<Enter>9"), Options(true));
  KeySessionHost session(user, Read("<Enter>2"), KeySessionHost::Pauses::PassWhilePlaying);
  EXPECT_EQ(TraceOf(session), Replay("<Enter>21<Enter>9"));
  // They were there from the start, so they count as typed during the
  // first pause.
  EXPECT_EQ(session.Script(), "<Enter>\n2\n<at 660>1<Enter>\n9");
}

}  // namespace
}  // namespace zdoran
