// Makes legacy.apkg with the npm package anki-apkg-export 4.0.3 (MIT):
//   npm install anki-apkg-export@4.0.3 && node make-legacy.js
// Its collection is the older format (collection.anki2, JSON media map).
const fs = require('fs');
const AnkiExport = require('anki-apkg-export').default;

// A short silent 8-bit mono WAV, made here so that nothing else is needed.
function wav(samples) {
  const b = Buffer.alloc(44 + samples);
  b.write('RIFF', 0); b.writeUInt32LE(36 + samples, 4); b.write('WAVE', 8);
  b.write('fmt ', 12); b.writeUInt32LE(16, 16); b.writeUInt16LE(1, 20); b.writeUInt16LE(1, 22);
  b.writeUInt32LE(8000, 24); b.writeUInt32LE(8000, 28); b.writeUInt16LE(1, 32);
  b.writeUInt16LE(8, 34); b.write('data', 36); b.writeUInt32LE(samples, 40);
  b.fill(128, 44);
  return b;
}

const apkg = new AnkiExport('Legacy Deck');
apkg.addMedia('apple.wav', wav(800));
apkg.addMedia('clip.m4a', Buffer.from('\0\0\0\x20ftypM4A \0\0\0\0M4A mp42isom', 'binary'));
apkg.addCard('<b>apple</b>[sound:apple.wav]', 'りんご');
apkg.addCard('look after', '世話を<i>する</i>');
apkg.addCard('Müller &amp; Co.', '人名');
apkg.addCard('movie[sound:clip.m4a]', '映画');
apkg.addCard('missing[sound:nowhere.mp3]', 'ない');
apkg.addCard('', '語のない意味');
apkg.save().then(zip => fs.writeFileSync('legacy.apkg', zip, 'binary'));
