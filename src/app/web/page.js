// SPDX-License-Identifier: MIT
// The page around the program: loading it and starting it again, the
// canvas, the key queue with the on-screen keys, the screen-reader text, the
// endings and failures with what to do about them, and the page's buttons.
// The web host (web_host.cpp) calls the ZDoranPage functions; the program
// itself is zdoran.js (the factory ZDoranProgram, which makes a fresh run of
// the program each time it is called) and zdoran.wasm, which this file
// fetches and checks.
'use strict';

const ZDoranPage = (() => {
  const byId = (id) => document.getElementById(id);
  const canvas = byId('canvas');
  const context = canvas.getContext('2d', { alpha: false });
  const statusLine = byId('status');
  const message = byId('message');
  const ending = byId('ending');
  const why = byId('why');
  const notice = byId('notice');
  const report = byId('report');
  const spoken = byId('spoken');
  const keypad = byId('keypad');
  const keypadToggle = byId('keypad-toggle');
  const tools = byId('tools');
  const { CODE, BREAK } = ZDoranKeys;
  // The program compiles while the page sets itself up and zdoran.js runs.
  let compiling = location.protocol === 'file:' || typeof WebAssembly !== 'object' ? null : compileProgram(false);
  if (compiling) compiling.catch(() => {});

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

  // The style sheet lays the picture out: the canvas fills the largest 4:3
  // box there is room for, whatever its own size.
  function present(rgba, width, height) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    context.putImageData(new ImageData(rgba, width, height), 0, 0);
    if (info.firstPictureMs === null) {
      info.firstPictureMs = performance.now();
      message.textContent = '';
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

  // Once the program has ended, or could not start, the keys can do nothing
  // more: they are greyed until it runs again.
  function stopKeys() {
    ended = true;
    count = 0;
    info.queued = 0;
    wake = null;
    stopRepeat();
    for (const button of keypad.querySelectorAll('button')) button.disabled = true;
    if (breakDialog.open) breakDialog.close();
  }

  function end(status) {
    stopKeys();
    info.exitStatus = status;
    document.body.dataset.exitStatus = String(status);
    const sentence = `A program véget ért, kilépési kód: ${status}`;
    statusLine.textContent = sentence;
    why.textContent = ZDoranEndings.explain(status);
    ending.hidden = false;
    // The run-time error line is on the screen and has been said; what its
    // number means follows it.
    say(info.report !== '' ? [ZDoranEndings.explain(status), sentence].filter(Boolean) : [sentence]);
    setState('ended');
  }

  // What went wrong while loading or starting, as one plain sentence that
  // also says what to do about it.
  const RETRY = 'Nyomja meg az Újra gombot';
  const FAILURES = {
    file: 'Fájlként megnyitva a program nem indul el: nyissa meg egy webkiszolgálóról, például a make serve-web paranccsal.',
    network: `A program nem töltődött le: a kiszolgáló nem érhető el, vagy hiányzik egy fájlja. Ellenőrizze az internetkapcsolatot, és ${RETRY.toLowerCase()}.`,
    damaged: `A program fájlja (zdoran.wasm) sérülten vagy hiányosan érkezett meg. ${RETRY}; ha ismét ezt látja, a kiszolgálón sérült a fájl, szóljon az üzemeltetőjének.`,
    wrongType: `A kiszolgáló a program fájlja (zdoran.wasm) helyett mást küldött. ${RETRY}; ha ismét ezt látja, a kiszolgáló beállítása hibás, szóljon az üzemeltetőjének.`,
    refused: 'A böngésző nem engedi futtatni a programot, mert a WebAssembly tiltva van vagy nem támogatott. Engedélyezze a WebAssemblyt, vagy nyissa meg az oldalt egy másik böngészőben.',
    memory: `Nincs elég memória a program elindításához: zárjon be néhány lapot, és ${RETRY.toLowerCase()}.`,
    crash: 'A program váratlan hibával leállt. Az Újra gomb újraindítja; ha a hiba visszatér, töltse újra az oldalt.',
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
    stopKeys();
    const kind = failureKind(error);
    const reason = String(error && error.message ? error.message : error);
    info.failure = { kind, sentence: FAILURES[kind], reason };
    const sentence = document.createElement('p');
    sentence.append(document.createElement('strong'));
    sentence.firstChild.textContent = FAILURES[kind];
    const detail = document.createElement('p');
    detail.className = 'reason';
    detail.textContent = `Technikai ok: ${reason}`;
    const parts = [sentence, detail];
    // Opened as a file the page can do nothing better the second time.
    if (kind !== 'file') {
      const again = document.createElement('button');
      again.type = 'button';
      again.id = 'retry';
      again.textContent = 'Újra';
      again.addEventListener('click', () => start(true));
      parts.push(again);
    }
    message.replaceChildren(...parts);
    message.setAttribute('role', 'alert');
    setState('failed');
  }

  // --- Keys ----------------------------------------------------------------

  // The on-screen keys stand in the page itself, so that their room is there
  // before the first paint; this table gives each its key word, by the name
  // in its data-key.
  const KEY_WORDS = {
    'Esc': CODE | 27, 'Ctrl+Break': BREAK, 'Backspace': CODE | 8, 'Enter': CODE | 13,
    'e': 0x65, '-': 0x2D, '+': 0x2B, '.': 0x2E,
  };
  for (let digit = 0; digit <= 9; ++digit) KEY_WORDS[String(digit)] = 0x30 + digit;
  // Held down, these keys repeat as a keyboard's would.
  const REPEATING = new Set(['Backspace']);
  const REPEAT_DELAY_MS = 500;
  const REPEAT_EVERY_MS = 80;
  const breakDialog = byId('break-dialog');

  function press(button) {
    const name = button.dataset.key;
    // The break key ends the program: it asks first.
    if (name === 'Ctrl+Break') breakDialog.showModal();
    else enqueue([KEY_WORDS[name]]);
  }

  // A press shows at once under the finger, with a short buzz where the
  // device has one, and a held repeating key goes on typing.
  let repeatTimer = null;
  let pressedKey = null;
  let pointerPressed = null;
  function stopRepeat() {
    clearTimeout(repeatTimer);
    clearInterval(repeatTimer);
    repeatTimer = null;
    if (pressedKey) pressedKey.classList.remove('pressed');
    pressedKey = null;
  }
  keypad.addEventListener('pointerdown', (event) => {
    const button = event.target.closest('button[data-key]');
    if (!button || button.disabled) return;
    stopRepeat();
    pressedKey = button;
    button.classList.add('pressed');
    if (event.pointerType === 'touch' && navigator.vibrate && navigator.userActivation &&
        navigator.userActivation.hasBeenActive)
      navigator.vibrate(10);
    if (REPEATING.has(button.dataset.key)) {
      pointerPressed = button;
      press(button);
      repeatTimer = setTimeout(() => {
        repeatTimer = setInterval(() => press(button), REPEAT_EVERY_MS);
      }, REPEAT_DELAY_MS);
    }
  });
  for (const type of ['pointerup', 'pointercancel', 'pointerleave'])
    keypad.addEventListener(type, stopRepeat);
  keypad.addEventListener('click', (event) => {
    const button = event.target.closest('button[data-key]');
    if (!button) return;
    // A repeating key typed already when the pointer went down.
    if (button === pointerPressed) {
      pointerPressed = null;
      return;
    }
    press(button);
  });
  // A tap or click leaves the keyboard focus where it was, on the picture.
  for (const control of [keypad, tools])
    control.addEventListener('mousedown', (event) => event.preventDefault());

  byId('break-yes').addEventListener('click', () => {
    breakDialog.close();
    enqueue([BREAK]);
  });
  byId('break-no').addEventListener('click', () => breakDialog.close());
  breakDialog.addEventListener('close', () => canvas.focus());

  function showKeypad(shown) {
    document.body.dataset.keypad = shown ? 'shown' : 'hidden';
    keypadToggle.setAttribute('aria-pressed', String(shown));
  }
  keypadToggle.addEventListener('click', () => showKeypad(!keypadShown()));
  const keypadShown = () => getComputedStyle(keypad).display !== 'none';
  // The style sheet showed the keypad for a finger already; a touch screen
  // it did not see as one still gets it.
  if (navigator.maxTouchPoints > 0) showKeypad(true);
  else keypadToggle.setAttribute('aria-pressed', String(window.matchMedia('(pointer: coarse)').matches));

  // Keys typed while a control of the page has the focus are the page's.
  const PAGE_CONTROLS = 'button, a[href], input, select, textarea, summary, dialog';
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

  // Before the first layout: the page does not wait for one here.
  canvas.focus({ preventScroll: true });

  // --- The toolbar ---------------------------------------------------------

  // The page's own buttons stand in one row at the end of the side column,
  // where one more moves nothing. Each is added with its label and what a
  // click does; `hidden` keeps it out of sight until it applies.
  function addTool(label, action, { id = '', title = '', hidden = false } = {}) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = label;
    if (id) button.id = id;
    if (title) button.title = title;
    button.hidden = hidden;
    button.addEventListener('click', action);
    tools.append(button);
    return button;
  }

  // The picture as a PNG file named after the moment it was taken.
  function pictureName(now = new Date()) {
    const two = (n) => String(n).padStart(2, '0');
    return `zdoran-${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())}-` +
           `${two(now.getHours())}${two(now.getMinutes())}.png`;
  }
  const picturePng = () => new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));

  byId('save').addEventListener('click', async () => {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(await picturePng());
    link.download = pictureName();
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
  });

  // Sharing is offered only where the browser can share a picture file.
  const shareButton = byId('share');
  const canShareFiles = () => typeof navigator.canShare === 'function' &&
    navigator.canShare({ files: [new File([new Uint8Array(0)], 'zdoran.png', { type: 'image/png' })] });
  shareButton.hidden = !canShareFiles();
  shareButton.addEventListener('click', async () => {
    const file = new File([await picturePng()], pictureName(), { type: 'image/png' });
    try {
      await navigator.share({ files: [file], title: 'Z-DORAN' });
    } catch (error) {
      // Called off by the user: nothing to say.
      if (error.name !== 'AbortError') notice.textContent = `A kép megosztása nem sikerült: ${error.message}`;
    }
  });

  const fullscreenButton = byId('fullscreen');
  fullscreenButton.hidden = !document.fullscreenEnabled;
  fullscreenButton.addEventListener('click', () => {
    const done = document.fullscreenElement ? document.exitFullscreen() : document.documentElement.requestFullscreen();
    done.catch((error) => { notice.textContent = `A teljes képernyő nem érhető el: ${error.message}`; });
  });
  document.addEventListener('fullscreenchange', () => {
    fullscreenButton.setAttribute('aria-pressed', String(document.fullscreenElement !== null));
    canvas.focus();
  });

  // The browser's offer to install the page as an app, kept for the button.
  const installButton = byId('install');
  let installOffer = null;
  window.addEventListener('beforeinstallprompt', (event) => {
    event.preventDefault();
    installOffer = event;
    installButton.hidden = false;
  });
  installButton.addEventListener('click', async () => {
    const offer = installOffer;
    installOffer = null;
    installButton.hidden = true;
    if (offer) await offer.prompt();
  });
  window.addEventListener('appinstalled', () => {
    installOffer = null;
    installButton.hidden = true;
  });

  byId('restart').addEventListener('click', () => start(false));

  // --- Loading -------------------------------------------------------------

  // The size and SHA-256 digest of zdoran.wasm, written in by the build.
  const PROGRAM_FILE = @FILE:zdoran.wasm@;
  const WASM_MAGIC = [0x00, 0x61, 0x73, 0x6D];

  const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');

  // The program file, checked to be the one the build made: so a cut or
  // altered file, or a page the server sent in its place, is named as such.
  async function checkProgram(response) {
    let bytes;
    try {
      bytes = new Uint8Array(await response.arrayBuffer());
    } catch (error) {
      throw new LoadFailure('damaged', `zdoran.wasm: ${error.message}`);
    }
    if (!WASM_MAGIC.every((byte, i) => bytes[i] === byte)) {
      const type = response.headers.get('Content-Type') || 'ismeretlen típus';
      throw new LoadFailure('wrongType', `zdoran.wasm: nem WebAssembly-fájl (${type}, ${bytes.length} bájt)`);
    }
    if (bytes.length !== PROGRAM_FILE.size)
      throw new LoadFailure('damaged', `zdoran.wasm: ${bytes.length} bájt érkezett ${PROGRAM_FILE.size} helyett`);
    // The digest needs a secure page (https or the local machine).
    if (crypto.subtle) {
      const digest = hex(await crypto.subtle.digest('SHA-256', bytes));
      if (digest !== PROGRAM_FILE.sha256)
        throw new LoadFailure('damaged', `zdoran.wasm: az SHA-256 kivonat ${digest}, nem ${PROGRAM_FILE.sha256}`);
    }
    return bytes;
  }

  // The compiled program. The browser compiles it while it downloads, and
  // the check reads a copy alongside; what the check finds wrong is told
  // before any complaint of the compiler's, which follows from it.
  async function compileProgram(fresh) {
    let response;
    try {
      response = await fetch('zdoran.wasm', fresh ? { cache: 'no-cache' } : {});
    } catch (error) {
      throw new LoadFailure('network', `zdoran.wasm: ${error.message}`);
    }
    if (!response.ok) throw new LoadFailure('network', `zdoran.wasm: HTTP ${response.status} ${response.statusText}`);
    const streamed = typeof WebAssembly.compileStreaming === 'function' &&
                     response.headers.get('Content-Type') === 'application/wasm';
    const copy = streamed ? response.clone() : response;
    const compiled = streamed ? WebAssembly.compileStreaming(response) : null;
    // Settled either way here, so that a check's failure leaves no
    // rejection of the compiler's unheard.
    const compiling = compiled && compiled.then((module) => ({ module }), (error) => ({ error }));
    const bytes = await checkProgram(copy);
    if (!compiling) return WebAssembly.compile(bytes);
    const { module, error } = await compiling;
    if (error) throw error;
    return module;
  }

  // The factory of zdoran.js, loaded by the page or, after a failed load,
  // once more.
  function programFactory(fresh) {
    if (!fresh && typeof ZDoranProgram === 'function') return Promise.resolve(ZDoranProgram);
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = fresh ? `zdoran.js?${Date.now()}` : 'zdoran.js';
      script.onload = () => (typeof ZDoranProgram === 'function' ? resolve(ZDoranProgram)
        : reject(new LoadFailure('damaged', 'zdoran.js: nem adja a programot')));
      script.onerror = () => reject(new LoadFailure('network', 'zdoran.js: a kérés nem sikerült'));
      document.head.append(script);
    });
  }

  // Puts the page back as it was before a run: no keys, no ending, a black
  // picture, the loading line.
  function reset() {
    stopRepeat();
    ended = false;
    head = 0;
    count = 0;
    wake = null;
    Object.assign(info, { queued: 0, firstPictureMs: null, exitStatus: null, report: '', failure: null,
                          pasteCut: false, screenName: '' });
    delete document.body.dataset.exitStatus;
    for (const button of keypad.querySelectorAll('button')) button.disabled = false;
    ending.hidden = true;
    statusLine.textContent = '';
    why.textContent = '';
    report.textContent = '';
    report.hidden = true;
    notice.textContent = '';
    message.setAttribute('role', 'status');
    message.textContent = 'A program betöltése…';
    context.fillStyle = '#000';
    context.fillRect(0, 0, canvas.width, canvas.height);
    setState('loading');
  }

  // One run of the program: the first, a restart after an end, or `fresh`
  // after a failure, which fetches the files again. Each run is an instance
  // of its own; the one before has ended and is dropped.
  let run = 0;
  let compiledProgram = null;
  // The program's compilation began when this file started to run; a
  // restart makes a new instance of the module compiled then.
  async function start(fresh) {
    const thisRun = ++run;
    reset();
    if (location.protocol === 'file:')
      return fail(new LoadFailure('file', `${location.href}: a böngésző file: címről nem tölti le a zdoran.wasm fájlt`));
    if (typeof WebAssembly !== 'object')
      return fail(new LoadFailure('refused', 'ebben a böngészőben nincs WebAssembly'));
    // The emscripten runtime's settings. The program draws on the canvas
    // itself through ZDoranPage; it prints nothing else.
    const settings = {
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
      instantiateWasm(imports, receive) {
        // A restart makes a new instance of the module compiled before.
        compiling = (!fresh && compiling) || compileProgram(fresh);
        compiling
          .then((module) => {
            compiledProgram = module;
            return WebAssembly.instantiate(module, imports);
          })
          .then((instance) => { if (thisRun === run) receive(instance, compiledProgram); }, failed);
        return {};
      },
      onAbort: (what) => failed(what),
    };
    const failed = (error) => { if (thisRun === run) fail(error); };
    try {
      (await programFactory(fresh))(settings).catch(failed);
    } catch (error) {
      failed(error);
    }
    canvas.focus();
  }

  window.addEventListener('error', (event) => fail(event.error || event.message));
  window.addEventListener('unhandledrejection', (event) => fail(event.reason));
  // zdoran.js comes after this file; the page starts the program once it
  // has run.
  document.addEventListener('DOMContentLoaded', () => start(false));

  // --- Offline use and updates --------------------------------------------

  // The service worker keeps the page's files. It is registered once the
  // page has its own, so that it takes them from the browser's cache
  // instead of downloading them a second time. A new version it has
  // installed waits until the user switches to it.
  const update = byId('update');
  function offerUpdate(registration) {
    if (!registration || !registration.waiting || !navigator.serviceWorker.controller) return;
    update.hidden = false;
    info.offline = 'update';
  }
  byId('switch').addEventListener('click', () => {
    navigator.serviceWorker.getRegistration().then((registration) => {
      if (registration && registration.waiting) registration.waiting.postMessage('switch');
    });
  });
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    let switching = false;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      // The first worker takes over a page that ran without one: nothing
      // to switch. A later one has the user's word.
      if (switching) location.reload();
    });
    byId('switch').addEventListener('click', () => { switching = true; });
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').then((registration) => {
        info.offline = 'registered';
        offerUpdate(registration);
        if (!registration) return;
        registration.addEventListener('updatefound', () => {
          const worker = registration.installing;
          worker.addEventListener('statechange', () => {
            if (worker.state === 'installed') offerUpdate(registration);
          });
        });
      }, (error) => { info.offline = `failed: ${error.message}`; });
    });
  }

  return {
    takeKeys, keyArrival, setState, present, screenText, output, ended: end, addTool, pictureName, info,
  };
})();
