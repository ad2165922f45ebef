// SPDX-License-Identifier: MIT
// The window's keyboard: desktop events to PC key codes, the window's own
// chords, and text (typed or pasted) to code page 437 keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "app/window/key_map.h"
#include "app/window/layout.h"
#include "app/window/options.h"

namespace zdoran::window {

// Readable failure messages.
void PrintTo(const KeyEvent& key, std::ostream* out) {
  // The enumerator's value is the index, so these strings must stand in the order of the enum, and
  // a new kind needs its string here or a failure message reads past the end of the array. The
  // code is cast to int so that it prints as a number, where a bare byte would come out as a
  // character.
  static const char* const kinds[] = {"code", "extended", "break"};
  *out << kinds[static_cast<int>(key.kind)] << " " << static_cast<int>(key.code);
}
// Googletest finds PrintTo through the namespace of the argument's type, which is why the printers
// stand here and not in the unnamed namespace below. The size comes first, though the fields run
// x, y, w, h: {110, 70, 1280, 960} prints as "1280x960 at 110,70".
void PrintTo(const Rect& r, std::ostream* out) { *out << r.w << "x" << r.h << " at " << r.x << "," << r.y; }

namespace {

using Keys = std::vector<KeyEvent>;

// A key that arrives as one character code, such as C(13) for Enter or C(0x94) for an o with two
// dots.
KeyEvent C(std::uint8_t code) { return KeyEvent::Code(code); }
// A key told by its scan code, such as X(72) for Up or X(0x31) for Alt+N.
KeyEvent X(std::uint8_t scan) { return KeyEvent::Extended(scan); }

// Position and symbol are passed separately because the mapper reads both: a test can put the
// symbol of one letter on the position of another, as a foreign layout does.
SDL_Event KeyDown(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = sym;
  event.key.keysym.mod = mod;
  return event;
}

// SDL numbers its letter positions in the order of the alphabet, so 'n' is 13 past A. The letter
// must be a lower-case a to z: SDL's symbol for a letter key is the lower-case one even with Shift
// held, and Shift shows only in `mod`.
SDL_Event Letter(char letter, Uint16 mod = KMOD_NONE) {
  return KeyDown(static_cast<SDL_Scancode>(SDL_SCANCODE_A + (letter - 'a')), letter, mod);
}

SDL_Event Digit(char digit, Uint16 mod = KMOD_NONE) {
  // SDL's digit positions follow the keyboard's row, 1 to 9 and then 0: '1' is index 0, '9' is 8
  // and '0' is 9. Taking digit - '0' would be one off for each of them.
  const int index = digit == '0' ? 9 : digit - '1';
  return KeyDown(static_cast<SDL_Scancode>(SDL_SCANCODE_1 + index), digit, mod);
}

// The text event that SDL sends after a key-down that types something. At most the field's size
// less one is copied, so the last byte is never overwritten and a longer text would be cut.
SDL_Event Text(const std::string& utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  utf8.copy(event.text.text, sizeof event.text.text - 1);
  return event;
}

// One event and what it must give on its own. No keys together with no action means that the
// key-down by itself does nothing, which is right for a key whose character comes in a later text
// event.
struct SingleKeyCase {
  const char* name;
  SDL_Event event;
  Keys keys;
  DesktopAction action;
};

TEST(KeyMapper, SingleKeyDowns) {
  // Ctrl with a letter gives its place in the alphabet, S being 19, and Shift alters that only for
  // the chords with a meaning of their own: Ctrl+Shift+Z is still 26, but Ctrl+Shift+C copies and
  // Ctrl+Shift+B breaks. With Num Lock, keypad 8 gives nothing here, since its text follows, while
  // the keypad's point is sent at once whatever the layout prints on that key.
  const SingleKeyCase cases[] = {
      {"Enter", KeyDown(SDL_SCANCODE_RETURN, SDLK_RETURN), {C(13)}, DesktopAction::None},
      {"keypad Enter", KeyDown(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), {C(13)}, DesktopAction::None},
      {"Ctrl+Enter", KeyDown(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL), {C(13)}, DesktopAction::None},
      {"Escape", KeyDown(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), {C(27)}, DesktopAction::None},
      {"Backspace", KeyDown(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), {C(8)}, DesktopAction::None},
      {"Tab", KeyDown(SDL_SCANCODE_TAB, SDLK_TAB), {C(9)}, DesktopAction::None},
      {"Ctrl+A", Letter('a', KMOD_LCTRL), {C(1)}, DesktopAction::None},
      {"Ctrl+C is a plain key", Letter('c', KMOD_RCTRL), {C(3)}, DesktopAction::None},
      {"Ctrl+Shift+C copies the screen's text", Letter('c', KMOD_LCTRL | KMOD_LSHIFT), {}, DesktopAction::CopyText},
      {"Ctrl+S", Letter('s', KMOD_LCTRL), {C(19)}, DesktopAction::None},
      {"Ctrl+Shift+Z", Letter('z', KMOD_LCTRL | KMOD_LSHIFT), {C(26)}, DesktopAction::None},
      {"Up", KeyDown(SDL_SCANCODE_UP, SDLK_UP), {X(72)}, DesktopAction::None},
      {"Down", KeyDown(SDL_SCANCODE_DOWN, SDLK_DOWN), {X(80)}, DesktopAction::None},
      {"Left", KeyDown(SDL_SCANCODE_LEFT, SDLK_LEFT), {X(75)}, DesktopAction::None},
      {"Right", KeyDown(SDL_SCANCODE_RIGHT, SDLK_RIGHT), {X(77)}, DesktopAction::None},
      {"Home", KeyDown(SDL_SCANCODE_HOME, SDLK_HOME), {X(71)}, DesktopAction::None},
      {"End", KeyDown(SDL_SCANCODE_END, SDLK_END), {X(79)}, DesktopAction::None},
      {"PgUp", KeyDown(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP), {X(73)}, DesktopAction::None},
      {"PgDn", KeyDown(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN), {X(81)}, DesktopAction::None},
      {"Ins", KeyDown(SDL_SCANCODE_INSERT, SDLK_INSERT), {X(82)}, DesktopAction::None},
      {"Del", KeyDown(SDL_SCANCODE_DELETE, SDLK_DELETE), {X(83)}, DesktopAction::None},
      {"F1", KeyDown(SDL_SCANCODE_F1, SDLK_F1), {X(59)}, DesktopAction::None},
      {"F10", KeyDown(SDL_SCANCODE_F10, SDLK_F10), {X(68)}, DesktopAction::None},
      {"keypad 8 without Num Lock", KeyDown(SDL_SCANCODE_KP_8, SDLK_KP_8), {X(72)}, DesktopAction::None},
      {"keypad . without Num Lock", KeyDown(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD), {X(83)}, DesktopAction::None},
      {"keypad 8 with Num Lock types", KeyDown(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM), {}, DesktopAction::None},
      {"Alt+N", Letter('n', KMOD_LALT), {X(0x31)}, DesktopAction::None},
      {"Alt+M", Letter('m', KMOD_LALT), {X(0x32)}, DesktopAction::None},
      {"Alt+Q", Letter('q', KMOD_LALT), {X(0x10)}, DesktopAction::None},
      {"Alt+A", Letter('a', KMOD_LALT), {X(0x1E)}, DesktopAction::None},
      {"Alt+Z", Letter('z', KMOD_LALT), {X(0x2C)}, DesktopAction::None},
      {"Alt+1", Digit('1', KMOD_LALT), {X(0x78)}, DesktopAction::None},
      {"Alt+9", Digit('9', KMOD_LALT), {X(0x80)}, DesktopAction::None},
      {"Alt+0", Digit('0', KMOD_LALT), {X(0x81)}, DesktopAction::None},
      {"Ctrl+Pause", KeyDown(SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL), {KeyEvent::Break()}, DesktopAction::None},
      {"Ctrl+Scroll Lock", KeyDown(SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, KMOD_RCTRL), {KeyEvent::Break()},
       DesktopAction::None},
      {"Ctrl+Shift+B", Letter('b', KMOD_LCTRL | KMOD_RSHIFT), {KeyEvent::Break()}, DesktopAction::None},
      {"Ctrl+B alone is a plain key", Letter('b', KMOD_LCTRL), {C(2)}, DesktopAction::None},
      {"Pause alone", KeyDown(SDL_SCANCODE_PAUSE, SDLK_PAUSE), {}, DesktopAction::None},
      {"keypad . with Num Lock", KeyDown(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM), {C('.')},
       DesktopAction::None},
      {"a letter types through text", Letter('a'), {}, DesktopAction::None},
      {"Alt+Enter", KeyDown(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT), {}, DesktopAction::ToggleFullscreen},
      {"F11", KeyDown(SDL_SCANCODE_F11, SDLK_F11), {}, DesktopAction::ToggleFullscreen},
      {"F12", KeyDown(SDL_SCANCODE_F12, SDLK_F12), {}, DesktopAction::SavePicture},
      {"Ctrl+V", Letter('v', KMOD_LCTRL), {}, DesktopAction::Paste},
      {"Shift+Insert", KeyDown(SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_LSHIFT), {}, DesktopAction::Paste},
  };
  for (const SingleKeyCase& c : cases) {
    // A new mapper for each case, because a mapper remembers a chord whose text it has to swallow,
    // and that must not reach the next row.
    KeyMapper mapper;
    const MappedKeys mapped = mapper.Map(c.event);
    EXPECT_EQ(mapped.keys, c.keys) << c.name;
    EXPECT_EQ(mapped.action, c.action) << c.name;
  }
}

TEST(KeyMapper, CtrlChordsFollowTheLayoutsLetter) {
  // On a French layout the key at the position of Q says A.
  KeyMapper mapper;
  // The symbol decides as long as it is a Latin letter: A gives 1, where the position of Q would
  // give 17. The symbol in the next check is a Cyrillic letter, so the position of S decides and
  // gives 19.
  EXPECT_EQ(mapper.Map(KeyDown(SDL_SCANCODE_Q, SDLK_a, KMOD_LCTRL)).keys, Keys{C(1)});
  // A layout without Latin letters falls back to the key's position.
  EXPECT_EQ(mapper.Map(KeyDown(SDL_SCANCODE_S, 0x44B, KMOD_LCTRL)).keys, Keys{C(19)});
}

// A key press as the desktop delivers it: the key-down and then its text.
struct PressCase {
  const char* name;
  // Fed in this order to one mapper, since the fate of a text event depends on the key-down before
  // it.
  std::vector<SDL_Event> events;
  // The keys of all the events joined together; which event gave which key is not checked.
  Keys keys;
};

// A chord makes the mapper drop the text that belongs to it, and the next key-down ends that. So
// Ctrl+A, which brings no text here, followed by B and its text gives 1 and 'b'; a mapper that
// simply dropped the next text after a chord would lose the 'b'.
TEST(KeyMapper, KeyPressesWithTheirText) {
  // AltGr reaches the program in three forms: right Alt, Ctrl and Alt together, or the mode key.
  // None of them may count as a chord, or the characters typed with it, such as @ and the
  // backslash, would be swallowed as the n of left Alt+N is.
  const PressCase cases[] = {
      {"a plain letter", {Letter('a'), Text("a")}, {C('a')}},
      {"a capital", {Letter('a', KMOD_LSHIFT), Text("A")}, {C('A')}},
      {"a digit", {Digit('2'), Text("2")}, {C('2')}},
      {"space", {KeyDown(SDL_SCANCODE_SPACE, SDLK_SPACE), Text(" ")}, {C(' ')}},
      {"Alt+N gives no letter", {Letter('n', KMOD_LALT), Text("n")}, {X(0x31)}},
      {"Ctrl+1 gives nothing", {Digit('1', KMOD_LCTRL), Text("1")}, {}},
      {"Ctrl+V pastes no letter", {Letter('v', KMOD_LCTRL), Text("v")}, {}},
      {"AltGr as right Alt types", {Letter('v', KMOD_RALT), Text("@")}, {C('@')}},
      {"AltGr as Ctrl and Alt types", {Letter('q', KMOD_LCTRL | KMOD_LALT), Text("\\")}, {C('\\')}},
      {"AltGr as the mode key types", {Letter('x', KMOD_MODE), Text("#")}, {C('#')}},
      {"a chord swallows only its own text",
       {Letter('n', KMOD_LALT), Text("n"), Letter('x'), Text("x")},
       {X(0x31), C('x')}},
      {"a chord without text leaves the next text alone",
       {Letter('a', KMOD_LCTRL), Letter('b'), Text("b")},
       {C(1), C('b')}},
      {"held key repeats",
       {Letter('k'), Text("k"), Letter('k'), Text("k"), KeyDown(SDL_SCANCODE_LEFT, SDLK_LEFT),
        KeyDown(SDL_SCANCODE_LEFT, SDLK_LEFT)},
       {C('k'), C('k'), X(75), X(75)}},
      {"accented letters", {Text("ö"), Text("á"), Text("é")}, {C(0x94), C(0xA0), C(0x82)}},
      {"letters the code page lacks", {Text("ő"), Text("ű"), Text("€")}, {}},
      // A Hungarian layout puts a comma on the keypad's decimal key; the
      // program reads only a point.
      {"keypad decimal key with a comma on it",
       {KeyDown(SDL_SCANCODE_KP_PERIOD, SDLK_KP_COMMA, KMOD_NUM), Text(","), Digit('5'), Text("5")},
       {C('.'), C('5')}},
      {"the break chord types no letter", {Letter('b', KMOD_LCTRL | KMOD_LSHIFT), Text("B")}, {KeyEvent::Break()}},
  };
  for (const PressCase& c : cases) {
    // Made once per case and outside the loop over the events: a mapper made for each event would
    // forget the chord and let its letter through.
    KeyMapper mapper;
    Keys keys;
    for (const SDL_Event& event : c.events) {
      const MappedKeys mapped = mapper.Map(event);
      keys.insert(keys.end(), mapped.keys.begin(), mapped.keys.end());
    }
    EXPECT_EQ(keys, c.keys) << c.name;
  }
}

TEST(KeyMapper, IgnoresOtherEvents) {
  KeyMapper mapper;
  // SDL reports a release in the same `key` member as a press, so only the type tells the two
  // apart here.
  SDL_Event up = Letter('a');
  up.type = SDL_KEYUP;
  EXPECT_TRUE(mapper.Map(up).keys.empty());
  SDL_Event editing{};
  // An input method's unfinished text. What the user settles on comes as SDL_TEXTINPUT, so taking
  // keys from this event as well would type it twice.
  editing.type = SDL_TEXTEDITING;
  EXPECT_TRUE(mapper.Map(editing).keys.empty());
}

// CR LF, LF and CR each count as one Enter, so the nine bytes of the first case give eight keys.
// Whatever has no key is left out without ending the paste: in the last case the | after each
// malformed sequence still arrives, so decoding has to resume right after the bad bytes and not
// skip a fixed length.
TEST(TextToKeys, PastedMeasurements) {
  const struct {
    // A plain C string ends at its first NUL, so a case with a NUL inside needs a string_view with
    // its length given.
    const char* text;
    Keys keys;
  } cases[] = {
      {"1.5\r\n2\n3\r", {C('1'), C('.'), C('5'), C(13), C('2'), C(13), C('3'), C(13)}},
      {"\r\n\r\n", {C(13), C(13)}},
      {"a\tb", {C('a'), C(9), C('b')}},
      {"\x01x\x1b\x7f", {C('x')}},
      {"Gömb", {C('G'), C(0x94), C('m'), C('b')}},
      {"2·π", {C('2'), C(0xFA), C(0xE3)}},
      {"☺→", {}},  // pictures of control codes would arrive as control keys
      {"1\xff" "2", {C('1'), C('2')}},
      {"r=∞ ő", {C('r'), C('='), C(0xEC), C(' ')}},
      // Not UTF-8: over-long forms of "9", a lead byte that never starts a
      // character, a surrogate, a value above U+10FFFF, a cut sequence.
      {"\xc0\xb9|\xe0\x80\xb9|\xf8|\xed\xa0\x80|\xf4\x90\x80\x80|\xc3", {C('|'), C('|'), C('|'), C('|'), C('|')}},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToKeys(c.text), c.keys) << c.text;
}

// The scale is the largest whole multiple of 640x480 within three quarters of the desktop both
// ways, and at least 1. For 2560x1440 that room is 1920x1080: scale 3 would match the width but
// needs 1440 lines, so it is 2. For 800x600 the room is 600x450, smaller than the picture, and the
// scale stays 1.
TEST(WindowLayout, DefaultScaleFitsThreeQuartersOfTheDesktop) {
  const struct {
    int w, h, scale;
  } cases[] = {
      {1280, 1024, 1}, {1920, 1080, 1}, {1920, 1440, 2}, {2560, 1440, 2},
      {3840, 2160, 3}, {5120, 2880, 4}, {800, 600, 1},   {320, 200, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(DefaultWindowScale(c.w, c.h), c.scale) << c.w << "x" << c.h;
}

TEST(WindowLayout, PictureIsScaledByWholeNumbersAndCentred) {
  const struct {
    int out_w, out_h, pic_w, pic_h;
    // In the order x, y, w, h. For 1500x1100 both directions hold the picture twice, 1280x960, and
    // the 220 and 140 left over are halved into 110 and 70. An output smaller than the picture has
    // no whole scale, so the last two cases shrink it in proportion: 700x240 allows half size,
    // 320x240, at x = (700 - 320) / 2 = 190.
    Rect rect;
  } cases[] = {
      {640, 480, 640, 480, {0, 0, 640, 480}},
      {1280, 960, 640, 480, {0, 0, 1280, 960}},
      {1500, 1100, 640, 480, {110, 70, 1280, 960}},
      {1920, 1080, 640, 480, {320, 60, 1280, 960}},
      {1280, 960, 640, 400, {0, 80, 1280, 800}},
      {640, 480, 640, 400, {0, 40, 640, 400}},
      {320, 240, 640, 480, {0, 0, 320, 240}},
      {700, 240, 640, 480, {190, 0, 320, 240}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FitPicture(c.out_w, c.out_h, c.pic_w, c.pic_h), c.rect) << c.out_w << "x" << c.out_h;
}

TEST(WindowLayout, EveryOutputSizeGetsAWholeScaleInside) {
  // The odd steps give both even and odd sizes, so the rounding of the margins is tried too. The
  // width starts at 640, so only the height can be too small for the picture.
  for (int w = 640; w <= 2600; w += 37) {
    for (int h = 400; h <= 2000; h += 29) {
      for (const int pic_h : {480, 400}) {
        const Rect r = FitPicture(w, h, 640, pic_h);
        // Below the picture's own height it is shrunk by a fraction and the whole-number checks do
        // not apply. This happens for 480 lines at h = 400, 429 and 458.
        if (h < pic_h) continue;
        ASSERT_EQ(r.w % 640, 0);
        ASSERT_EQ(r.h, r.w / 640 * pic_h);
        // One more step has to overflow in at least one direction. This also catches an empty
        // rectangle, which would pass the two checks above, since 640 by pic_h fits at every size
        // that gets here.
        ASSERT_TRUE(r.w + 640 > w || r.h + pic_h > h) << "a larger scale fits " << w << "x" << h;
        ASSERT_LE(r.x + r.w, w);
        ASSERT_LE(r.y + r.h, h);
        // Twice the left margin plus the picture is the whole width when centred exactly. An odd
        // remainder cannot be halved: at w = 677 and scale 1 there are 37 over, and a margin of 18
        // or 19 gives a difference of 1 either way.
        ASSERT_LE(std::abs(2 * r.x + r.w - w), 1);
        ASSERT_LE(std::abs(2 * r.y + r.h - h), 1);
      }
    }
  }
}

TEST(WindowLayout, ShrinkingAveragesWhatEachPixelCovers) {
  // Black and white columns one pixel wide shrunk to half width: every
  // pixel is the grey between them, none of the stripes is lost.
  constexpr int kW = 8, kH = 4;
  std::vector<std::uint32_t> stripes(kW * kH);
  // Odd and even indexes make columns only because kW is even; with an odd width the colours would
  // shift by one in each row.
  for (int i = 0; i < kW * kH; ++i) stripes[i] = i % 2 ? 0xFFFFFFFFu : 0xFF000000u;
  std::vector<std::uint32_t> half(kW / 2 * kH / 2, 0);
  ShrinkPicture(stripes.data(), kW, kH, kW, half.data(), kW / 2, kH / 2, kW / 2);
  // Each output pixel covers two black and two white ones, so a channel is 510 / 4 = 127.5, which
  // has to round up to 0x80. Alpha is 255 in all four and stays so.
  for (const std::uint32_t pixel : half) EXPECT_EQ(pixel, 0xFF808080u);

  // A plain colour stays itself at every size; a pitch wider than the
  // picture is skipped over; a row of the output is out_pitch apart.
  constexpr int kPitch = 10;
  std::vector<std::uint32_t> plain(kPitch * 6, 0xFF123456u);
  // Column 9 is the padding at the end of each row. Were it averaged in, or the rows taken as 9
  // apart instead of 10, this white would lighten some output pixel.
  for (int y = 0; y < 6; ++y) plain[y * kPitch + 9] = 0xFFFFFFFFu;  // outside the picture
  // 9 to 5 columns and 6 to 4 rows make an output pixel cover 1.8 by 1.5 source pixels, so the
  // shares of partly covered pixels must add up to one whole or the colour drifts. Width 9 leaves
  // the columns as they are.
  for (const int out_w : {1, 3, 5, 9}) {
    // Twice as wide as the picture written into it. If the rows were packed without the pitch, the
    // later rows read below would still be zero.
    std::vector<std::uint32_t> out(out_w * 2 * 4, 0);
    ShrinkPicture(plain.data(), 9, 6, kPitch, out.data(), out_w, 4, out_w * 2);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < out_w; ++x) EXPECT_EQ(out[y * out_w * 2 + x], 0xFF123456u) << out_w << " " << x << "," << y;
  }
}

struct CommandLineCase {
  // Without the program's name, which Check puts in front.
  std::vector<const char*> args;
  // What the line asks for: "run", "help", "version", or the reason it is
  // refused.
  std::string outcome;
  // Compared only when the outcome is "run", so the other rows leave it out. The rows give full
  // screen, scale, screenshots, keys and record in that order; a scale of 0 stands for none given,
  // as the command line itself refuses 0.
  WindowOptions options{};
};

std::string OutcomeOf(const CommandLine& command) {
  if (std::holds_alternative<ShowHelp>(command)) return "help";
  if (std::holds_alternative<ShowVersion>(command)) return "version";
  if (const auto* bad = std::get_if<BadCommandLine>(&command)) return bad->reason;
  // Whatever is not named above counts as a run, so a new kind of result needs its own line before
  // this one.
  return "run";
}

// Reads the case's command line; a refusal must come with the usage or
// without it as `usage` says.
void Check(const CommandLineCase& c, bool usage) {
  // The parser is given the count and there is no null pointer after the last argument, so it must
  // stop by the count.
  std::vector<const char*> argv = {"zdoran"};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  const CommandLine command = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
  std::string line;
  for (const char* arg : c.args) line += std::string(" '") + arg + "'";
  EXPECT_EQ(OutcomeOf(command), c.outcome) << line;
  if (const auto* bad = std::get_if<BadCommandLine>(&command)) {
    // Checked for refusals alone: help, version and run rows pass whichever value `usage` has.
    EXPECT_EQ(bad->with_usage, usage) << line;
  }
  if (const auto* run = std::get_if<RunWindow>(&command)) {
    EXPECT_EQ(run->options.fullscreen, c.options.fullscreen) << line;
    EXPECT_EQ(run->options.scale, c.options.scale) << line;
    EXPECT_EQ(run->options.screenshots, c.options.screenshots) << line;
    EXPECT_EQ(run->options.keys, c.options.keys) << line;
    EXPECT_EQ(run->options.record, c.options.record) << line;
  }
}

TEST(CommandLine, OptionsAndTheirValues) {
  // The whole line is read before help is answered, so --help with a stray argument is refused. A
  // value may begin with a dash: -2 is taken as the scale and refused as a number, not as an
  // unknown option. An unknown option is named without what follows its '='.
  const CommandLineCase cases[] = {
      {{}, "run", {}},
      {{"--fullscreen"}, "run", {true, 0, "", "", ""}},
      {{"--scale", "2"}, "run", {false, 2, "", "", ""}},
      {{"--scale=3", "--fullscreen"}, "run", {true, 3, "", "", ""}},
      {{"--screenshots", "/tmp/pics"}, "run", {false, 0, "/tmp/pics", "", ""}},
      {{"--screenshots=pics", "--scale", "16"}, "run", {false, 16, "pics", "", ""}},
      {{"-h"}, "help"},
      {{"--help"}, "help"},
      {{"--fullscreen", "--help"}, "help"},
      {{"--version"}, "version"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--bogus=1"}, "unknown option '--bogus'"},
      {{"trapez"}, "unexpected argument 'trapez'"},
      {{"--help", "extra"}, "unexpected argument 'extra'"},
      {{"--scale"}, "option '--scale' needs a value"},
      {{"--screenshots"}, "option '--screenshots' needs a value"},
      {{"--scale", "0"}, "option '--scale' needs a whole number from 1 to 16, not '0'"},
      {{"--scale", "17"}, "option '--scale' needs a whole number from 1 to 16, not '17'"},
      {{"--scale", "2.5"}, "option '--scale' needs a whole number from 1 to 16, not '2.5'"},
      {{"--scale", "-2"}, "option '--scale' needs a whole number from 1 to 16, not '-2'"},
      {{"--scale", "99999999999"}, "option '--scale' needs a whole number from 1 to 16, not '99999999999'"},
      {{"--fullscreen=yes"}, "option '--fullscreen' takes no value"},
      {{"--keys", "c.keys", "--record=r.keys"}, "run", {false, 0, "", "c.keys", "r.keys"}},
      {{"--keys"}, "option '--keys' needs a value"},
  };
  // Each refusal in this table must ask for the usage text as well.
  for (const CommandLineCase& c : cases) Check(c, true);
}

// An option misused, not unknown: one line, no usage. Each option once,
// whichever way its value is written, and a value neither empty nor "-",
// which names no standard stream for any option of the window.
TEST(CommandLine, EachOptionOnceWithAValueThatNamesSomething) {
  // -h and --help count as the same option, and the message names the spelling that came second.
  // Repeating the very same value is refused too. An empty value written with '=' is a value, so
  // --scale= is told that '' is no number, not that a value is needed.
  const CommandLineCase cases[] = {
      {{"--scale", "2", "--scale", "3"}, "option '--scale' is given twice: each option at most once"},
      {{"--scale=2", "--scale=2"}, "option '--scale' is given twice: each option at most once"},
      {{"--fullscreen", "--scale", "2", "--fullscreen"},
       "option '--fullscreen' is given twice: each option at most once"},
      {{"--help", "-h"}, "option '-h' is given twice: each option at most once"},
      {{"--version", "--version"}, "option '--version' is given twice: each option at most once"},
      {{"--keys", "a.keys", "--keys=b.keys"}, "option '--keys' is given twice: each option at most once"},
      {{"--record", "r.keys", "--record", "r.keys"}, "option '--record' is given twice: each option at most once"},
      {{"--screenshots=a", "--screenshots", "b"}, "option '--screenshots' is given twice: each option at most once"},
      {{"--scale="}, "option '--scale' needs a whole number from 1 to 16, not ''"},
      {{"--scale", "-"}, "option '--scale' needs a whole number from 1 to 16, not '-'"},
      {{"--screenshots="}, "option '--screenshots' needs a folder, not ''"},
      {{"--screenshots", "-"}, "option '--screenshots' needs a folder, not '-'"},
      {{"--keys="}, "option '--keys' needs a file, not ''"},
      {{"--keys", "-"}, "option '--keys' needs a file, not '-'"},
      {{"--record", ""}, "option '--record' needs a file, not ''"},
      {{"--record=-"}, "option '--record' needs a file, not '-'"},
  };
  for (const CommandLineCase& c : cases) Check(c, false);
}

}  // namespace
}  // namespace zdoran::window
