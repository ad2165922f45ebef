// SPDX-License-Identifier: MIT
// What each ending of the program means, in the page's own words: the
// sentence shown beside the picture and read after the run-time error line.
// One table, read by the visible notice and by the screen-reader text.
'use strict';

const ZDoranEndings = (() => {
  const SENTENCES = {
    0: 'A program rendben véget ért.',
    1: 'Nincs használható grafikus mód, ezért a program nem tudta megrajzolni a képernyőt.',
    106: 'A beírt érték nem szám. Csak számjegyeket írjon, tizedesponttal (például 2.5), vessző és betű nélkül.',
    200: 'Nullával kellett volna osztani. Adjon meg nullától különböző értékeket.',
    205: 'Az eredmény túl nagy a program számára. Adjon meg kisebb értékeket.',
    207: 'Érvénytelen művelet: negatív számból kellett volna négyzetgyököt vonni. Ellenőrizze a megadott értékeket.',
    255: 'A programot megszakították.',
  };

  // The sentence for an exit status, or '' for one the program never uses.
  function explain(status) {
    return SENTENCES[status] || '';
  }

  return { explain, SENTENCES };
})();

if (typeof module !== 'undefined') module.exports = ZDoranEndings;
