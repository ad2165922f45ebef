// SPDX-License-Identifier: MIT
// The page around the program: loading it, the canvas and its layout, the
// key queue with the on-screen keys, the screen-reader text, the status
// line. The web host (web_host.cpp) calls the ZDoranPage functions; the
// program itself is zdoran.js and zdoran.wasm, which this file loads.
'use strict';

const ZDoranPage = (() => {
  const byId = (id) => document.getElementById(id);
  const stage = byId('stage');
  const screenBox = byId('screen');
  const canvas = byId('canvas');
  const context = canvas.getContext('2d', { alpha: false });
  const statusLine = byId('status');
  const notice = byId('notice');
  const report = byId('report');
  const spoken = byId('spoken');
  const keypad = byId('keypad');
  const keypadToggle = byId('keypad-toggle');
  const tools = byId('tools');
  const { CODE, BREAK } = ZDoranKeys;

  // What the tests and the curious can look at: the program's state
  // ("loading", "running", "delay", "waiting", "ended", "failed"), the keys
  // not yet taken, when the first picture came, the exit status, and what
  // went wrong.
  const info = {
    state: 'loading', queued: 0, firstPictureMs: null, exitStatus: null, report: '',
    failure: null, pasteCut: false, screenName: '', offline: 'none',
  };
  let ended = false;

  function setState(state) {
    info.state = state;
    document.body.dataset.state = state;
  }

  // --- The key queue: a ring of key words, doubled when full. -------------

  let ring = new Uint32Array(1024);
  let head = 0;
  let count = 0;
  let wake = null;

  function enqueue(words) {
    if (ended || words.length === 0) return;
    if (count + words.length > ring.length) {
      let size = ring.length;
      while (size < count + words.length) size *= 2;
      const grown = new Uint32Array(size);
      for (let i = 0; i < count; ++i) grown[i] = ring[(head + i) & (ring.length - 1)];
      ring = grown;
      head = 0;
    }
    const mask = ring.length - 1;
    for (let i = 0; i < words.length; ++i) ring[(head + count + i) & mask] = words[i];
    count += words.length;
    info.queued = count;
    if (wake) {
      const resume = wake;
      wake = null;
      resume();
    }
  }

  // Moves up to `capacity` key words into heap[at...]; returns how many.
  function takeKeys(heap, at, capacity) {
    const n = Math.min(count, capacity);
    const mask = ring.length - 1;
    for (let i = 0; i < n; ++i) heap[at + i] = ring[(head + i) & mask];
    head = (head + n) & mask;
    count -= n;
    info.queued = count;
    return n;
  }

  function keyArrival() {
    if (count > 0) return Promise.resolve();
    return new Promise((resolve) => { wake = resolve; });
  }

  // --- The picture ---------------------------------------------------------

  // The picture in a 4:3 box as large as the stage allows: below one CSS
  // pixel for each of its pixels it is scaled smoothly to fit, from there on
  // by whole device pixels, sharp. The 640x400 text screen stands in the
  // middle of the box with the same pixel size.
  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const room = stage.getBoundingClientRect();
    const fit = Math.min(room.width / 640, room.height / 480);
    const sharp = fit >= 1 && fit * ratio >= 1;
    const cssPixel = sharp ? Math.floor(fit * ratio) / ratio : fit;
    screenBox.style.width = `${640 * cssPixel}px`;
    screenBox.style.height = `${480 * cssPixel}px`;
    canvas.style.width = `${canvas.width * cssPixel}px`;
    canvas.style.height = `${canvas.height * cssPixel}px`;
    canvas.classList.toggle('sharp', sharp);
  }

  // rgba is a view of the program's memory, the canvas's bytes as they
  // are: putImageData copies them before the program runs on.
  function present(rgba, width, height) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      layout();
    }
    context.putImageData(new ImageData(rgba, width, height), 0, 0);
    if (info.firstPictureMs === null) {
      info.firstPictureMs = performance.now();
      statusLine.textContent = '';
    }
  }

  // --- Text for screen readers, and the screen's text to copy ------------

  // The live region says each screen's name and then what is new on it, as
  // the program's record of its words gives it: lines said once appear only
  // once, so a countdown adds just its next number. A new screen starts the
  // region afresh.
  function say(lines) {
    for (const line of lines) {
      const paragraph = document.createElement('p');
      paragraph.textContent = line;
      spoken.append(paragraph);
    }
  }
  let copyText = '';
  function screenText(name, lines, newScreen, text) {
    if (name !== info.screenName) {
      info.screenName = name;
      canvas.setAttribute('aria-label', `Z-DORAN képernyő: ${name}`);
    }
    if (newScreen) {
      spoken.replaceChildren();
      say([`Képernyő: ${name}`]);
    }
    say(lines === '' ? [] : lines.split('\n'));
    copyText = text;
    copyButton.disabled = false;
  }

  // "Másolás" puts the screen's words on the clipboard, the same text as the
  // window's Ctrl+Shift+C and zdoran-headless --text, and says so.
  const copyButton = document.createElement('button');
  copyButton.type = 'button';
  copyButton.id = 'copy';
  copyButton.textContent = 'Másolás';
  copyButton.title = 'A képernyő szövegének másolása a vágólapra';
  copyButton.disabled = true;
  const copyPlace = byId('tools') || keypadToggle.parentElement;
  copyPlace.append(' ', copyButton);
  copyButton.addEventListener('mousedown', (event) => event.preventDefault());
  copyButton.addEventListener('click', async () => {
    let sentence;
    try {
      await navigator.clipboard.writeText(copyText);
      sentence = 'A képernyő szövege a vágólapra került.';
    } catch (error) {
      sentence = `A másolás nem sikerült: ${error && error.message ? error.message : error}`;
    }
    notice.textContent = sentence;
    say([sentence]);
  });

  // --- Endings -------------------------------------------------------------

  function output(text) {
    info.report += text;
    report.textContent = info.report;
    report.hidden = false;
  }

  function end(status) {
    ended = true;
    count = 0;
    info.queued = 0;
    info.exitStatus = status;
    document.body.dataset.exitStatus = String(status);
    const sentence = `A program véget ért, kilépési kód: ${status}`;
    statusLine.textContent = sentence;
    // The run-time error line is on the screen and has been said; what its
    // number means follows it.
    say(info.report !== '' ? [ZDoranEndings.explain(status), sentence].filter(Boolean) : [sentence]);
    setState('ended');
  }

  // What went wrong while loading or starting, as one plain sentence.
  const FAILURES = {
    file: 'Fájlként megnyitva a program nem indul el: nyissa meg egy webkiszolgálóról, például a make serve-web paranccsal.',
    network: 'A program nem töltődött le: a kiszolgáló nem érhető el, vagy hiányzik egy fájlja.',
    refused: 'A böngésző nem engedi futtatni a programot, mert a WebAssembly tiltva van vagy nem támogatott.',
    memory: 'Nincs elég memória a program elindításához: zárjon be néhány lapot, és töltse újra az oldalt.',
    crash: 'A program váratlan hibával leállt; az oldal újratöltése újraindítja.',
  };

  class LoadFailure extends Error {
    constructor(kind, reason) {
      super(reason);
      this.kind = kind;
    }
  }

  function failureKind(error) {
    if (error instanceof LoadFailure) return error.kind;
    const text = String(error && error.message ? error.message : error);
    if (error instanceof RangeError || /memory/i.test(text)) return 'memory';
    if (error instanceof WebAssembly.CompileError || error instanceof WebAssembly.LinkError ||
        /refused|unsafe-eval|content security policy/i.test(text)) return 'refused';
    return 'crash';
  }

  function fail(error) {
    if (ended) return;
    ended = true;
    const kind = failureKind(error);
    const reason = String(error && error.message ? error.message : error);
    info.failure = { kind, sentence: FAILURES[kind], reason };
    const sentence = document.createElement('strong');
    sentence.textContent = FAILURES[kind];
    const detail = document.createElement('span');
    detail.className = 'reason';
    detail.textContent = `Technikai ok: ${reason}`;
    statusLine.replaceChildren(sentence, detail);
    setState('failed');
  }

  // --- The toolbar ---------------------------------------------------------

  // The page's own buttons stand in one row beside the keypad's switch. Each
  // is added with its label and what a click does; `hidden` keeps it out of
  // sight until it applies. A click leaves the keyboard focus on the picture.
  function addTool(label, action, { id = '', title = '', hidden = false } = {}) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = label;
    if (id) button.id = id;
    if (title) button.title = title;
    button.hidden = hidden;
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('click', action);
    tools.append(button);
    return button;
  }
  // Without the script the buttons would do nothing, so they show only now.
  tools.hidden = false;

  // --- Keys ----------------------------------------------------------------

  // The on-screen keys in keypad order, four to a row; Enter stands two rows
  // high, 0 two columns wide. [label, word, name of the key, class]
  const KEYPAD = [
    ['Kilép', CODE | 27, 'Esc', 'word'], ['Megszakít', BREAK, 'Ctrl+Break', 'word'],
    ['e', 0x65], ['Töröl', CODE | 8, 'Backspace', 'word'],
    ['7', 0x37], ['8', 0x38], ['9', 0x39], ['-', 0x2D],
    ['4', 0x34], ['5', 0x35], ['6', 0x36], ['+', 0x2B],
    ['1', 0x31], ['2', 0x32], ['3', 0x33], ['Bevitel', CODE | 13, 'Enter', 'word enter'],
    ['0', 0x30, null, 'zero'], ['.', 0x2E],
  ];
  for (const [label, word, name, kind] of KEYPAD) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = label;
    button.dataset.word = String(word);
    button.dataset.key = name || label;
    if (name) button.title = name;
    if (kind) button.className = kind;
    keypad.append(button);
  }
  keypad.addEventListener('click', (event) => {
    const button = event.target.closest('button[data-word]');
    if (button) enqueue([Number(button.dataset.word)]);
  });
  // A tap or click leaves the keyboard focus where it was, on the picture.
  for (const control of [keypad, keypadToggle])
    control.addEventListener('mousedown', (event) => event.preventDefault());

  function showKeypad(shown) {
    keypad.hidden = !shown;
    document.body.dataset.keypad = shown ? 'shown' : 'hidden';
    keypadToggle.setAttribute('aria-pressed', String(shown));
    layout();
  }
  keypadToggle.addEventListener('click', () => showKeypad(keypad.hidden));
  showKeypad(window.matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0);

  // Keys typed while a control of the page has the focus are the page's.
  const PAGE_CONTROLS = 'button, a[href], input, select, textarea, summary';
  window.addEventListener('keydown', (event) => {
    if (ended) return;
    if (event.target instanceof Element && event.target !== canvas && event.target.closest(PAGE_CONTROLS)) return;
    const mapped = ZDoranKeys.mapKeyDown(event);
    if (mapped.preventDefault) event.preventDefault();
    enqueue(mapped.words);
  });
  window.addEventListener('paste', (event) => {
    if (ended || !event.clipboardData) return;
    event.preventDefault();
    const { words, cut } = ZDoranKeys.textToWords(event.clipboardData.getData('text'));
    enqueue(words);
    info.pasteCut = cut;
    notice.textContent = cut
      ? `A beillesztett szövegnek csak az első ${ZDoranKeys.PASTE_LIMIT / 1024} KiB-ja került begépelésre, a többi kimaradt.`
      : '';
  });

  window.addEventListener('resize', layout);
  new ResizeObserver(layout).observe(stage);
  layout();
  canvas.focus();

  // --- Loading -------------------------------------------------------------

  async function instantiate(imports) {
    let response;
    try {
      response = await fetch('zdoran.wasm', { credentials: 'same-origin' });
    } catch (error) {
      throw new LoadFailure('network', `zdoran.wasm: ${error.message}`);
    }
    if (!response.ok) throw new LoadFailure('network', `zdoran.wasm: HTTP ${response.status} ${response.statusText}`);
    let bytes;
    try {
      bytes = await response.arrayBuffer();
    } catch (error) {
      throw new LoadFailure('network', `zdoran.wasm: ${error.message}`);
    }
    return WebAssembly.instantiate(bytes, imports);
  }

  function load() {
    if (location.protocol === 'file:')
      return fail(new LoadFailure('file', `${location.href}: a böngésző file: címről nem tölti le a zdoran.wasm fájlt`));
    if (typeof WebAssembly !== 'object')
      return fail(new LoadFailure('refused', 'ebben a böngészőben nincs WebAssembly'));
    window.addEventListener('error', (event) => fail(event.error || event.message));
    window.addEventListener('unhandledrejection', (event) => fail(event.reason));
    // The emscripten runtime's settings. The program draws on the canvas
    // itself through ZDoranPage; it prints nothing else.
    window.Module = {
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
      instantiateWasm(imports, receive) {
        instantiate(imports).then((result) => receive(result.instance, result.module), fail);
        return {};
      },
      onAbort: (what) => fail(what),
    };
    const script = document.createElement('script');
    script.src = 'zdoran.js';
    script.onerror = () => fail(new LoadFailure('network', 'zdoran.js: a kérés nem sikerült'));
    document.body.append(script);

    // Offline use: the service worker keeps the page's files.
    if ('serviceWorker' in navigator) {
      navigator.serviceWorker.register('sw.js').then(
        () => { info.offline = 'registered'; },
        (error) => { info.offline = `failed: ${error.message}`; });
    }
  }
  load();

  return { takeKeys, keyArrival, setState, present, screenText, output, ended: end, addTool, info };
})();
