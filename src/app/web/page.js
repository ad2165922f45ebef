// The page around the program: the canvas, the key queue, the status line.
// The web host (web_host.cpp) calls the ZDoranPage functions; the program
// itself is zdoran.js and zdoran.wasm, loaded after this file.
'use strict';

const ZDoranPage = (() => {
  const room = document.getElementById('room');
  const screenBox = document.getElementById('screen');
  const canvas = document.getElementById('canvas');
  const context = canvas.getContext('2d', { alpha: false });
  const statusLine = document.getElementById('status');
  const report = document.getElementById('report');

  const queue = [];
  let wake = null;
  let ended = false;

  // What the test and the curious can look at: the program's state
  // ("loading", "running", "delay", "waiting", "ended"), the keys not yet
  // taken, when the first picture came, and the exit status.
  const info = { state: 'loading', queued: 0, firstPictureMs: null, exitStatus: null, report: '' };

  function setState(state) {
    info.state = state;
    document.body.dataset.state = state;
  }

  function enqueue(words) {
    if (ended || words.length === 0) return;
    queue.push(...words);
    info.queued = queue.length;
    if (wake) {
      const resume = wake;
      wake = null;
      resume();
    }
  }

  function takeKey() {
    if (queue.length === 0) return -1;
    const word = queue.shift();
    info.queued = queue.length;
    return word;
  }

  function keyArrival() {
    if (queue.length > 0) return Promise.resolve();
    return new Promise((resolve) => { wake = resolve; });
  }

  // The picture at the largest whole multiple of its pixels that fits, in
  // device pixels, inside a 4:3 box: graphics fill the box, the 640x400
  // text screen stands in its middle with the same pixel size. The notes
  // stand beside the box when the window is wide enough, below it otherwise.
  const kNotesWidth = 336;
  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const wide = window.innerWidth >= 640 + kNotesWidth + 16;
    const widthRoom = (window.innerWidth - 16 - (wide ? kNotesWidth : 0)) * ratio;
    const heightRoom = (window.innerHeight - 16) * ratio;
    const scale = Math.max(1, Math.floor(Math.min(widthRoom / 640, heightRoom / 480)));
    const cssPixel = scale / ratio;
    room.style.width = screenBox.style.width = `${640 * cssPixel}px`;
    screenBox.style.height = `${480 * cssPixel}px`;
    canvas.style.width = `${canvas.width * cssPixel}px`;
    canvas.style.height = `${canvas.height * cssPixel}px`;
  }

  function present(rgba, width, height) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      layout();
    }
    context.putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer), width, height), 0, 0);
    if (info.firstPictureMs === null) info.firstPictureMs = performance.now();
  }

  function output(text) {
    info.report += text;
    report.textContent = info.report;
    report.hidden = false;
  }

  function end(status) {
    ended = true;
    queue.length = 0;
    info.queued = 0;
    info.exitStatus = status;
    document.body.dataset.exitStatus = String(status);
    statusLine.textContent = `A program véget ért, kilépési kód: ${status}`;
    setState('ended');
  }

  window.addEventListener('keydown', (event) => {
    if (ended) return;
    const mapped = ZDoranKeys.mapKeyDown(event);
    if (mapped.preventDefault) event.preventDefault();
    enqueue(mapped.words);
  });
  window.addEventListener('paste', (event) => {
    if (ended || !event.clipboardData) return;
    event.preventDefault();
    enqueue(ZDoranKeys.textToWords(event.clipboardData.getData('text')));
  });
  window.addEventListener('resize', layout);
  layout();
  canvas.focus();

  return { takeKey, keyArrival, setState, present, output, ended: end, info };
})();

// The emscripten runtime's settings. The program draws on the canvas itself
// through ZDoranPage; it prints nothing else.
var Module = {
  print: (text) => console.log(text),
  printErr: (text) => console.error(text),
};
