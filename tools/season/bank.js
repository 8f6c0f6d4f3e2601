#!/usr/bin/env node
// Compiles the clue bank: the text clues of bank/*.txt and the picture clues of
// bank/pictures.json (written by pictures.js) into bank.json, the input of
// `nasma-tool season build`. Every clue gets its decoy letters here, unless its line gives them.
//
// A text line is   level|heading|answer|question[|decoys]
//   level    1 easy, 2 medium, 3 hard; "2@17" or "1@2-4" also pins the answer to that day or days
//   heading  a key of headings.json
//   question a "$" cuts it into statements shown one by one
// Needs no npm package:  node bank.js
'use strict';
const fs = require('fs');
const path = require('path');

const DIR = __dirname;
const headings = require('./headings.json');
const MAX_DECOYS = 8, MIN_DECOYS = 4, MAX_TRAY = 16;

// Letters that are easy to take for one another: a decoy from the same family as an answer
// letter makes the player look twice.
const FAMILIES = ['اأإآ', 'بتثني', 'جحخ', 'دذ', 'رزو', 'سش', 'صض', 'طظ', 'عغ', 'فق', 'كل', 'مه', 'ةهت', 'ىيا', 'ؤو', 'ئيى', 'ءأ'];
const COMMON = 'الميونرتهبعسدقفكحج';
const LETTER = /^[\u0621-\u063A\u0641-\u064A]$/u;

function letters(answer) { return [...answer.replace(/\s+/g, '')]; }
// The answer as a season tells answers apart: no spaces, no leading "ال" (as the constructor).
function answerKey(answer) {
  const ls = letters(answer);
  return (ls.length > 3 && ls[0] === 'ا' && ls[1] === 'ل' ? ls.slice(2) : ls).join('');
}

// A small deterministic generator, seeded by the answer, so the bank comes out the same each run.
function rng(seedText) {
  let h = 2166136261;
  for (const ch of seedText) h = Math.imul(h ^ ch.codePointAt(0), 16777619);
  return () => {
    h ^= h << 13; h ^= h >>> 17; h ^= h << 5;
    return ((h >>> 0) % 100000) / 100000;
  };
}

function decoysFor(answer) {
  const ls = letters(answer);
  const want = Math.max(MIN_DECOYS, Math.min(MAX_DECOYS, MAX_TRAY - ls.length));
  const rand = rng(answer);
  const score = new Map();
  const add = (ch, s) => score.set(ch, (score.get(ch) || 0) + s);
  for (const l of ls)
    for (const fam of FAMILIES)
      if (fam.includes(l)) for (const ch of fam) if (ch !== l) add(ch, 3 + rand());
  for (const ch of COMMON) add(ch, 1 + rand() * 2.5);
  // An answer letter may come back once as a decoy; more would make the tray too easy to read.
  const inAnswer = new Set(ls);
  const ranked = [...score.entries()].sort((a, b) => b[1] - a[1]).map(([ch]) => ch);
  const out = [];
  let repeats = 0;
  const familyUse = new Map();
  for (const ch of ranked) {
    if (out.length >= want) break;
    if (inAnswer.has(ch)) { if (repeats >= 1 || rand() < 0.5) continue; repeats++; }
    // No more than two decoys of one family, so the tray does not turn into a row of alifs.
    const fams = FAMILIES.filter((f) => f.includes(ch));
    if (fams.some((f) => (familyUse.get(f) || 0) >= 2)) continue;
    for (const f of fams) familyUse.set(f, (familyUse.get(f) || 0) + 1);
    // Taa marbuta and alif maqsura only ever end a word; a decoy of them is plausible only when
    // the answer could end that way.
    if ((ch === 'ة' || ch === 'ى') && rand() < 0.5) continue;
    if (spellsSynonym(answer, [...out, ch])) continue;
    out.push(ch);
  }
  return out.join('');
}

const problems = [];

// lexicon.txt: "plural = singular" lines, for the giveaway check, and "answer ~ word, word" lines:
// other answers of the same length to the answer's questions, which its tray must not spell.
const singular = {}, synonyms = {};
fs.readFileSync(path.join(DIR, 'lexicon.txt'), 'utf8').split('\n').forEach((line, i) => {
  if (!line.trim() || line.startsWith('#')) return;
  const where = `lexicon.txt:${i + 1}`;
  let m;
  if ((m = /^(.+?)\s*=\s*(.+)$/.exec(line))) singular[m[1].trim()] = m[2].trim();
  else if ((m = /^(.+?)\s*~\s*(.+)$/.exec(line))) {
    const a = m[1].trim();
    for (const w of m[2].split(',').map((x) => x.trim()).filter(Boolean)) {
      if (letters(w).length !== letters(a).length) problems.push(`${where}: "${w}" is not as long as "${a}"`);
      else (synonyms[a] = synonyms[a] || []).push(w);
    }
  } else problems.push(`${where}: expected "plural = singular" or "answer ~ word, word"`);
});

// Whether the letters of the tray (answer and decoys) hold a listed synonym of the answer.
function spellsSynonym(answer, decoys) {
  const tray = new Map();
  for (const l of [...letters(answer), ...decoys]) tray.set(l, (tray.get(l) || 0) + 1);
  return (synonyms[answer.replace(/\s+/g, '')] || []).find((w) => {
    const need = new Map();
    for (const l of letters(w)) need.set(l, (need.get(l) || 0) + 1);
    return [...need].every(([l, n]) => (tray.get(l) || 0) >= n);
  });
}
function check(c, where) {
  const ls = letters(c.a);
  if (!/^[^\s](.*[^\s])?$/u.test(c.a) || /\s\s/.test(c.a)) problems.push(`${where}: stray spaces in "${c.a}"`);
  if (ls.some((l) => !LETTER.test(l))) problems.push(`${where}: "${c.a}" holds a character that is not an Arabic letter`);
  if (ls.length < 2 || ls.length > 9) problems.push(`${where}: "${c.a}" has ${ls.length} letters (2 to 9)`);
  const es = [...c.e];
  if (es.some((l) => !LETTER.test(l))) problems.push(`${where}: decoys "${c.e}" hold a character that is not a letter`);
  if (es.length < MIN_DECOYS || es.length > MAX_DECOYS) problems.push(`${where}: ${es.length} decoys (4 to 8)`);
  if (ls.length + Math.min(es.length, MIN_DECOYS) > MAX_TRAY) problems.push(`${where}: tray over ${MAX_TRAY}`);
  const syn = spellsSynonym(c.a, es);
  if (syn) problems.push(`${where}: the tray of "${c.a}" spells "${syn}"`);
  if (!c.t) problems.push(`${where}: no heading`);
  if (!c.q.trim()) problems.push(`${where}: no question`);
  if (/\.(png|jpg)/.test(c.q)) {
    for (const pic of [c.q, c.q2].filter(Boolean))
      if (!fs.existsSync(path.join(DIR, '../../res/x', pic))) problems.push(`${where}: missing picture ${pic}`);
  }
}

const clues = [];
for (const file of fs.readdirSync(path.join(DIR, 'bank')).filter((f) => f.endsWith('.txt')).sort()) {
  const lines = fs.readFileSync(path.join(DIR, 'bank', file), 'utf8').split('\n');
  lines.forEach((line, i) => {
    if (!line.trim() || line.startsWith('#')) return;
    const where = `${file}:${i + 1}`;
    const f = line.split('|');
    if (f.length < 4 || f.length > 5) { problems.push(`${where}: expected level|heading|answer|question[|decoys]`); return; }
    const [levelField, key, answer, question, decoys] = f.map((s) => s.trim());
    const [level, days] = levelField.split('@');
    if (!headings[key]) { problems.push(`${where}: unknown heading ${key}`); return; }
    // A verse's two halves, written "first *** second", go on lines of their own.
    const q = key === 'verse' ? question.replace(/\s*\*\*\*\s*/g, '\n') : question;
    const c = { id: `${file.replace(/\.txt$/, '')}:${i + 1}`, a: answer, q, t: headings[key],
                e: decoys || decoysFor(answer), kind: question.includes('$') ? 'split' : 'text', level: Number(level) };
    if (c.kind === 'split') c.sp = true;
    // A long question at the usual size would run past the panel: set it smaller.
    else if ([...question].length > 70) c.tSize = 42;
    if (![1, 2, 3].includes(c.level)) problems.push(`${where}: level ${level}`);
    if (days !== undefined) {
      const m = /^(\d+)(?:-(\d+))?$/.exec(days);
      const day = m ? [Number(m[1]), Number(m[2] || m[1])] : [];
      if (!m || day[0] < 1 || day[1] > 30 || day[0] > day[1]) problems.push(`${where}: days "${days}" (a day or a range, 1 to 30)`);
      else c.day = day;
    }
    check(c, where);
    clues.push(c);
  });
}
const pictures = JSON.parse(fs.readFileSync(path.join(DIR, 'bank/pictures.json'), 'utf8'));
for (const p of pictures) {
  const c = Object.assign({ id: p.q }, p);
  if (!c.e) c.e = decoysFor(c.a);
  check(c, p.q);
  clues.push(c);
}
// A plural asked as "جمع كلمة X" has X for its singular; "مفرد كلمة X" the other way round.
for (const c of clues) {
  let m;
  if ((m = /^جمع كلمة (\S+)$/.exec(c.q)) && !singular[c.a]) singular[c.a] = m[1];
  if ((m = /^مفرد كلمة (\S+)$/.exec(c.q)) && !singular[m[1]]) singular[m[1]] = c.a;
}

// The tutorial board, laid out by hand: row|column|across or down|answer[|question].
const tutorial = [];
fs.readFileSync(path.join(DIR, 'tutorial.txt'), 'utf8').split('\n').forEach((line, i) => {
  if (!line.trim() || line.startsWith('#')) return;
  const [r, col, dir, a, q] = line.split('|').map((x) => x.trim());
  const pin = { a, r: Number(r), c: Number(col), d: dir === 'down' ? 2 : 1 };
  if (q) pin.q = q;
  const match = clues.filter((c) => c.a === a && (!q || c.q === q) && c.level === 1);
  if (match.length !== 1) problems.push(`tutorial.txt:${i + 1}: ${match.length} easy clues for "${a}"`);
  tutorial.push(pin);
});

// A pinned answer keeps its days whatever the question (or picture) asks it: its other clues
// take the same days, and two pins of one answer must agree.
const pins = new Map();
for (const c of clues) {
  if (!c.day) continue;
  const k = answerKey(c.a), had = pins.get(k);
  if (had && had.join('-') !== c.day.join('-')) problems.push(`${c.id}: "${c.a}" pinned to ${c.day.join('-')}, elsewhere ${had.join('-')}`);
  pins.set(k, c.day);
}
for (const c of clues)
  if (!c.day && pins.has(answerKey(c.a))) c.day = pins.get(answerKey(c.a));

const seen = new Set();
for (const c of clues) {
  if (seen.has(c.id)) problems.push(`duplicate id ${c.id}`);
  seen.add(c.id);
}

if (problems.length) {
  for (const p of problems) console.error(p);
  process.exit(1);
}
const out = { headings: Object.values(headings), singular, synonyms, tutorial, clues };
fs.writeFileSync(path.join(DIR, 'bank.json'), JSON.stringify(out, null, 0).replace(/\},\{/g, '},\n{') + '\n');
const kinds = {};
for (const c of clues) kinds[c.kind] = (kinds[c.kind] || 0) + 1;
console.log(`${clues.length} clues:`, Object.entries(kinds).map(([k, n]) => `${k} ${n}`).join(', '));
