// From the browser's keydown events to the key words of the program
// (page_bridge.h), the way the desktop window maps its keys.
//
// Printable characters come from `key` (one character: what the layout
// types, AltGr characters included) and reach the program as code page 437
// bytes; the C++ side does that conversion. Editing and special keys come
// from their names. The browser keeps every shortcut the program has no use
// for: reload (F5, Ctrl+R), new tab, history (Alt+arrows), zoom, full screen
// (F11), developer tools (F12). A chord the program does read but the
// browser would also act on (Ctrl+A, Ctrl+D, Ctrl+F, Ctrl+S in line input,
// Alt+letter) is kept from the browser.
'use strict';

const ZDoranKeys = (() => {
  const CODE = 0x01000000;
  const EXTENDED = 0x02000000;
  const BREAK = 0x03000000;

  const NAMED_CODES = { Enter: 13, Escape: 27, Backspace: 8, Tab: 9 };
  const EXTENDED_KEYS = {
    ArrowUp: 72, ArrowDown: 80, ArrowLeft: 75, ArrowRight: 77, Home: 71,
    End: 79, PageUp: 73, PageDown: 81, Insert: 82, Delete: 83,
  };
  // F1 to F10 are 59 to 68; F5 stays the browser's reload.
  const FUNCTION_KEYS = { F1: 59, F2: 60, F3: 61, F4: 62, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68 };
  // The scan codes of the letter keys A to Z, which Alt+letter sends.
  const LETTER_SCANS = [
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C];
  // The line editor's Ctrl keys; every other Ctrl+letter reaches the program
  // and the browser both.
  const EDITING_CTRL_LETTERS = new Set(['a', 'd', 'f', 's']);

  const NOTHING = Object.freeze({ words: [], preventDefault: false });
  const take = (words) => ({ words, preventDefault: true });

  // The key's one character, or null for a named key ("Shift", "Dead").
  function singleCharacter(key) {
    if (typeof key !== 'string') return null;
    const chars = Array.from(key);
    return chars.length === 1 ? chars[0] : null;
  }

  // The ASCII letter or digit of a chord: from `key` when the layout gives
  // one, otherwise from the physical key.
  function chordCharacter(event) {
    const ch = singleCharacter(event.key);
    if (ch !== null && /^[a-zA-Z0-9]$/.test(ch)) return ch.toLowerCase();
    const code = /^(?:Key([A-Z])|Digit([0-9]))$/.exec(event.code || '');
    if (code) return (code[1] || code[2]).toLowerCase();
    return null;
  }

  function altScan(ch) {
    if (ch >= 'a' && ch <= 'z') return LETTER_SCANS[ch.charCodeAt(0) - 97];
    if (ch >= '1' && ch <= '9') return 0x78 + (ch.charCodeAt(0) - 49);
    return 0x81;  // Alt+0
  }

  // The key words for one keydown event, and whether the browser must not
  // act on it.
  function mapKeyDown(event) {
    if (event.isComposing || event.metaKey) return NOTHING;
    if (event.ctrlKey && (event.code === 'Pause' || event.key === 'Pause' || event.key === 'Cancel'))
      return take([BREAK]);

    // AltGr types characters: it shows as its own modifier, or as Ctrl and
    // Alt together.
    const altGraph = typeof event.getModifierState === 'function' && event.getModifierState('AltGraph');
    const ctrl = event.ctrlKey && !altGraph;
    const alt = event.altKey && !altGraph;

    if (!ctrl && !alt) {
      if (event.key in NAMED_CODES) return take([CODE | NAMED_CODES[event.key]]);
      if (event.key in EXTENDED_KEYS) return take([EXTENDED | EXTENDED_KEYS[event.key]]);
      if (event.key in FUNCTION_KEYS) return take([EXTENDED | FUNCTION_KEYS[event.key]]);
    }
    if (ctrl !== alt) {
      const ch = chordCharacter(event);
      if (ch === null) return NOTHING;
      if (alt) return take([EXTENDED | altScan(ch)]);
      // Ctrl+V is the browser's paste, which the page types (textToWords).
      if (ch === 'v') return NOTHING;
      if (ch >= 'a' && ch <= 'z') {
        const word = CODE | (ch.charCodeAt(0) - 96);
        return { words: [word], preventDefault: EDITING_CTRL_LETTERS.has(ch) };
      }
      return NOTHING;
    }
    const ch = singleCharacter(event.key);
    if (ch === null || ch.codePointAt(0) < 0x20) return NOTHING;
    return take([ch.codePointAt(0)]);
  }

  // Pasted text as typed keys: a line break (LF, CR or CR LF) is Enter, a
  // tab is Tab, other control characters are dropped.
  function textToWords(text) {
    const words = [];
    const chars = Array.from(text);
    for (let i = 0; i < chars.length; ++i) {
      const c = chars[i];
      if (c === '\r' || c === '\n') {
        words.push(CODE | 13);
        if (c === '\r' && chars[i + 1] === '\n') ++i;
      } else if (c === '\t') {
        words.push(CODE | 9);
      } else if (c.codePointAt(0) >= 0x20) {
        words.push(c.codePointAt(0));
      }
    }
    return words;
  }

  return { mapKeyDown, textToWords, CODE, EXTENDED, BREAK };
})();

if (typeof module !== 'undefined') module.exports = ZDoranKeys;
