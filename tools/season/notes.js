#!/usr/bin/env node
// Builds the answers' notes file that the game downloads: the notes of notes/*.txt as the JSON
// object {version, info}, keyed by the answer without spaces, in the game's scrambled Base64
// form. The same source gives the same bytes on every run.
//
// A note is one line     answer|title|paragraph[|article]
//   answer     exactly as the season spells it (spaces allowed)
//   title      shown over the paragraph; empty: the dialog shows the answer
//   paragraph  one to three sentences
//   article    optional: the title of the Arabic Wikipedia article, linked from the dialog
// notes/version.txt holds the file's version number. The next season's notes are in notes/next/
// (--notes), with a version.txt of their own.
//
//   node notes.js [OUT] [--season FILE] [--notes DIR]   writes OUT (default backend/static/notes/extraInfo)
//   node notes.js --missing [--season FILE] [--notes DIR]   the season's answers without a note, with their clues
// Needs no npm package.
'use strict';
const fs = require('fs');
const path = require('path');
const crypto = require('crypto');

const DIR = __dirname;
const ROOT = path.join(DIR, '..', '..');
let NOTES = path.join(DIR, 'notes');

function fail(msg) {
  console.error(msg);
  process.exit(1);
}

function noSpaces(s) { return s.replace(/\s+/g, ''); }

function seasonClues(file) {
  const season = JSON.parse(fs.readFileSync(file, 'utf8'));
  const clues = new Map();
  season.puzzles.forEach((p, i) => {
    for (const c of p.clues) clues.set(noSpaces(c.a), { day: i + 1, clue: c });
  });
  return clues;
}

function articleLink(title) {
  return 'https://ar.wikipedia.org/wiki/' + encodeURIComponent(title.trim().replace(/ /g, '_'));
}

// Every note of notes/*.txt, in file and line order.
function readNotes() {
  const notes = [];
  const files = fs.readdirSync(NOTES).filter(f => f.endsWith('.txt') && f !== 'version.txt').sort();
  for (const f of files) {
    fs.readFileSync(path.join(NOTES, f), 'utf8').split('\n').forEach((raw, i) => {
      const line = raw.trim();
      if (!line || line.startsWith('#')) return;
      const where = `notes/${f}:${i + 1}`;
      const parts = line.split('|').map(s => s.trim());
      if (parts.length < 3 || parts.length > 4) fail(`${where}: expected answer|title|paragraph[|article]`);
      const [answer, title, desc, article] = parts;
      if (!answer || !desc) fail(`${where}: the answer and the paragraph are required`);
      notes.push({ where, answer, title, desc, article });
    });
  }
  return notes;
}

// The game's scrambled form: after each of the six positions of the Base64 text one capital
// letter. The letters come from a hash of the text, so the output is the same every run.
function encodeEncrypt(text, positions) {
  const b = Buffer.from(text, 'utf8').toString('base64');
  const hash = crypto.createHash('sha256').update(b).digest();
  let out = '', cursor = 0;
  positions.forEach((p, i) => {
    if (b.length < p) return;
    out += b.slice(cursor, p) + String.fromCharCode(65 + hash[i] % 26);
    cursor = p;
  });
  return out + b.slice(cursor);
}

function build(out, seasonFile) {
  const clues = seasonClues(seasonFile);
  const version = Number(fs.readFileSync(path.join(NOTES, 'version.txt'), 'utf8').trim());
  if (!Number.isInteger(version) || version < 1) fail('notes/version.txt: a whole number from 1');
  const info = {};
  for (const n of readNotes()) {
    const key = noSpaces(n.answer);
    if (!clues.has(key)) fail(`${n.where}: "${n.answer}" is not an answer of ${path.relative(ROOT, seasonFile)}`);
    if (info[key]) fail(`${n.where}: a second note for "${n.answer}"`);
    const note = {};
    if (n.title) note.title = n.title;
    note.desc = n.desc;
    if (n.article) note.link = articleLink(n.article);
    info[key] = note;
  }
  const sorted = {};
  for (const k of Object.keys(info).sort()) sorted[k] = info[k];
  const settings = JSON.parse(fs.readFileSync(path.join(ROOT, 'res', 'settings.json'), 'utf8'));
  const text = JSON.stringify({ version, info: sorted });
  fs.mkdirSync(path.dirname(out), { recursive: true });
  const tmp = out + '.tmp';
  fs.writeFileSync(tmp, encodeEncrypt(text, settings.scramblePositions));
  fs.renameSync(tmp, out);
  console.error(`${path.relative(process.cwd(), out)}: version ${version}, ${Object.keys(sorted).length} notes for ` +
                `${clues.size} answers`);
}

function missing(seasonFile) {
  const clues = seasonClues(seasonFile);
  const have = new Set(readNotes().map(n => noSpaces(n.answer)));
  for (const [key, { day, clue }] of clues)
    if (!have.has(key)) console.log([day, clue.a, clue.t, clue.q.replace(/\n/g, ' / ') + (clue.q2 ? ' + ' + clue.q2 : '')].join('|'));
}

const args = process.argv.slice(2);
let seasonFile = path.join(ROOT, 'res', 'content', 'puzzles.json');
const s = args.indexOf('--season');
if (s >= 0) {
  seasonFile = path.resolve(args[s + 1] || fail('--season needs a file'));
  args.splice(s, 2);
}
const n = args.indexOf('--notes');
if (n >= 0) {
  NOTES = path.resolve(args[n + 1] || fail('--notes needs a folder'));
  args.splice(n, 2);
}
if (args[0] === '--missing') missing(seasonFile);
else build(path.resolve(args[0] || path.join(ROOT, 'backend', 'static', 'notes', 'extraInfo')), seasonFile);
