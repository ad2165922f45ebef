// SPDX-License-Identifier: MIT
// The page's key scripts: the address's #keys= (or a file dropped on the
// page or chosen with its button) plays when the program starts, and the
// session's keys go out as a link ("Hivatkozás") or a file ("Billentyűk
// mentése"). The program parses and writes every script itself, with the
// runner's own code (web_session.cpp calls the functions here); this file
// only carries bytes.
'use strict';

const ZDoranSession = (() => {
  const byId = (id) => document.getElementById(id);
  const sessionNotice = byId('session-notice');
  const address = byId('session-address');

  // A file's script waits here over the reload that plays it.
  const STORED = 'zdoran-start-keys';
  const STORED_NAME = 'zdoran-start-keys-name';
  // The largest script the program reads.
  const LARGEST = 16 * 1024 * 1024;

  // What the tests and the curious can look at: where the start script came
  // from ("none", "link", "file"), why it was refused, the last link made.
  const info = { started: 'none', startName: '', refused: null, link: '' };
  let program = null;

  function say(sentence, reason) {
    const parts = [document.createTextNode(sentence)];
    if (reason) {
      const detail = document.createElement('span');
      detail.className = 'reason';
      detail.textContent = ` Technikai ok: ${reason}`;
      parts.push(detail);
    }
    sessionNotice.replaceChildren(...parts);
  }

  // The bytes that a percent-encoded text stands for: %XX is the byte XX,
  // every other character its UTF-8 bytes.
  function percentDecoded(text) {
    const encoder = new TextEncoder();
    const bytes = [];
    let plain = '';
    const flush = () => {
      for (const byte of encoder.encode(plain)) bytes.push(byte);
      plain = '';
    };
    for (let i = 0; i < text.length; ++i) {
      if (text[i] === '%' && /^[0-9A-Fa-f]{2}$/.test(text.substr(i + 1, 2))) {
        flush();
        bytes.push(parseInt(text.substr(i + 1, 2), 16));
        i += 2;
      } else {
        plain += text[i];
      }
    }
    flush();
    return Uint8Array.from(bytes);
  }

  // --- Called by the program ------------------------------------------------

  // The script to play first: a file's, kept over the reload, or the
  // address's. The address carries keys and nothing else.
  function startScript() {
    let stored = null;
    try {
      stored = sessionStorage.getItem(STORED);
      info.startName = sessionStorage.getItem(STORED_NAME) || '';
      sessionStorage.removeItem(STORED);
      sessionStorage.removeItem(STORED_NAME);
    } catch (error) {
      stored = null;
    }
    if (stored !== null) {
      info.started = 'file';
      return new TextEncoder().encode(stored);
    }
    if (location.hash.startsWith('#keys=')) {
      info.started = 'link';
      return percentDecoded(location.hash.slice('#keys='.length));
    }
    return new Uint8Array(0);
  }

  function startScriptRefused(line, column, what) {
    const whose = info.started === 'file' ? `A(z) ${info.startName} fájl billentyűsora` : 'A hivatkozás billentyűsora';
    const sentence = `${whose} hibás a ${line}. sor ${column}. karakterénél, ezért a program billentyűk nélkül indult.`;
    info.refused = { line, column, what, sentence };
    say(sentence, what);
  }

  // The program has started: the toolbar gets the buttons, which need it.
  function connect(functions) {
    // A restart of the program connects its new run; the buttons stay.
    const first = program === null;
    program = functions;
    if (!first) return;
    ZDoranPage.addTool('Hivatkozás', shareLink, { id: 'session-link', title: 'Az eddigi billentyűk hivatkozása' });
    ZDoranPage.addTool('Billentyűk mentése', saveScript, { id: 'session-save', title: 'Az eddigi billentyűk .keys fájlba' });
    const fileInput = document.createElement('input');
    fileInput.type = 'file';
    fileInput.id = 'session-file';
    fileInput.accept = '.keys,text/plain';
    fileInput.hidden = true;
    fileInput.addEventListener('change', () => {
      if (fileInput.files.length > 0) playFile(fileInput.files[0]);
      fileInput.value = '';
    });
    document.body.append(fileInput);
    ZDoranPage.addTool('Billentyűk lejátszása…', () => fileInput.click(),
                       { id: 'session-open', title: 'Egy .keys fájl lejátszása az elejétől' });
  }

  // --- The session's keys, out -----------------------------------------------

  async function shareLink() {
    const url = `${location.origin}${location.pathname}${location.search}#keys=` +
                encodeURIComponent(program.sessionScript());
    info.link = url;
    address.href = url;
    address.textContent = 'A munkamenet hivatkozása';
    address.hidden = false;
    let copied = false;
    try {
      await navigator.clipboard.writeText(url);
      copied = true;
    } catch (error) {
      copied = false;
    }
    say(copied ? 'A hivatkozás a vágólapra került; megnyitva lejátssza az eddigi billentyűket.'
               : 'A hivatkozást nem sikerült a vágólapra tenni; az alábbi hivatkozás másolható.');
    if (navigator.share) {
      // The user may well decline to share; the link is copied all the same.
      navigator.share({ title: 'Z-DORAN', url }).catch(() => {});
    }
  }

  function twoDigits(n) { return String(n).padStart(2, '0'); }

  function saveScript() {
    const now = new Date();
    const name = `zdoran-${now.getFullYear()}${twoDigits(now.getMonth() + 1)}${twoDigits(now.getDate())}-` +
                 `${twoDigits(now.getHours())}${twoDigits(now.getMinutes())}${twoDigits(now.getSeconds())}.keys`;
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([program.sessionScript()], { type: 'text/plain;charset=utf-8' }));
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    say(`A billentyűk a(z) ${name} fájlba kerültek.`);
  }

  // --- A script in, from a file ------------------------------------------------

  // Plays the file's script from the program's start: the page starts anew
  // with it. A script that does not read is refused and the program goes on.
  async function playFile(file) {
    if (!program) return;
    if (file.size > LARGEST) {
      say(`A(z) ${file.name} fájl nagyobb 16 MiB-nál, ezért nem játszható le.`);
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    const answer = program.checkScript(bytes);
    if (answer !== '') {
      const [line, column, what] = answer.split('\t');
      say(`A(z) ${file.name} fájl billentyűsora hibás a ${line}. sor ${column}. karakterénél, ezért nem játszható le.`,
          what);
      return;
    }
    try {
      sessionStorage.setItem(STORED, new TextDecoder().decode(bytes));
      sessionStorage.setItem(STORED_NAME, file.name);
    } catch (error) {
      say(`A(z) ${file.name} fájl billentyűsora túl nagy ahhoz, hogy az oldal lejátssza.`, error.message);
      return;
    }
    location.reload();
  }

  const carriesFiles = (event) => event.dataTransfer && Array.from(event.dataTransfer.types).includes('Files');
  document.addEventListener('dragover', (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
  });
  document.addEventListener('drop', (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    if (event.dataTransfer.files.length > 0) playFile(event.dataTransfer.files[0]);
  });

  return { startScript, startScriptRefused, connect, info };
})();
