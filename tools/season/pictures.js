#!/usr/bin/env node
// Renders the season's content pictures into res/x/ and writes the picture clues of the bank
// (bank/pictures.json). Sources: flag-icons (flags), world-atlas + d3-geo (maps, Natural Earth),
// Twemoji (objects, shadows, close-ups, equations). Needs rsvg-convert and pngquant.
//
//   cd tools/season && npm ci && node pictures.js [--only KIND]
'use strict';
const fs = require('fs');
const path = require('path');
const os = require('os');
const { execFileSync } = require('child_process');
const d3 = require('d3-geo');
const topojson = require('topojson-client');
const cat = require('./picture_catalogue');

const W = 600, H = 450;
const ROOT = path.resolve(__dirname, '../..');
const OUT = path.join(ROOT, 'res/x');
const MODS = path.join(__dirname, 'node_modules');
const TMP = fs.mkdtempSync(path.join(os.tmpdir(), 'season-pics-'));

const only = (() => { const i = process.argv.indexOf('--only'); return i > 0 ? process.argv[i + 1] : null; })();

function render(svg, rel, w = W, h = H) {
  const file = path.join(OUT, rel);
  fs.mkdirSync(path.dirname(file), { recursive: true });
  const src = path.join(TMP, rel.replace(/\//g, '_') + '.svg');
  fs.writeFileSync(src, svg);
  execFileSync('rsvg-convert', ['-w', String(w), '-h', String(h), '-o', file, src]);
  // Palette quantisation keeps the pictures small; the content is flat colour anyway.
  try {
    execFileSync('pngquant', ['--force', '--skip-if-larger', '--quality=65-95', '--strip', '--output', file, file]);
  } catch (err) {
    if (err.status !== 98 && err.status !== 99) throw err;  // not smaller, or too lossy: keep the original
    execFileSync('optipng', ['-quiet', '-o2', file]);
  }
  return rel;
}

function svgDoc(body, defs = '') {
  return `<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="${W}" height="${H}" viewBox="0 0 ${W} ${H}">` +
    (defs ? `<defs>${defs}</defs>` : '') + body + '</svg>';
}

// ---- emoji ----
const emojiCache = new Map();
let uid = 0;
function emojiInner(code) {
  if (!emojiCache.has(code)) {
    const text = fs.readFileSync(path.join(MODS, '@twemoji/svg', code + '.svg'), 'utf8');
    const start = text.indexOf('>') + 1, end = text.lastIndexOf('</svg>');
    emojiCache.set(code, text.slice(start, end));
  }
  // Ids inside one emoji (masks, gradients) must stay unique when several share a picture.
  const n = ++uid;
  return emojiCache.get(code).replace(/id="([^"]+)"/g, `id="$1_${n}"`).replace(/url\(#([^)]+)\)/g, `url(#$1_${n})`);
}
// An emoji drawn into a box of the picture.
function emoji(code, x, y, size, extra = '') {
  return `<svg x="${x}" y="${y}" width="${size}" height="${size}" viewBox="0 0 36 36" ${extra}>${emojiInner(code)}</svg>`;
}
const centred = (code, size) => emoji(code, (W - size) / 2, (H - size) / 2, size);

function backdrop(top, bottom) {
  return { defs: `<linearGradient id="bg" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="${top}"/>` +
                 `<stop offset="1" stop-color="${bottom}"/></linearGradient>`,
           body: `<rect width="${W}" height="${H}" fill="url(#bg)"/>` };
}

// A shadow picture is the object alone on a transparent ground: the game multiplies its colours
// by a grey level, so at level 0 only its outline is left, in black.
function shadowPicture(e) {
  return render(svgDoc(centred(e.code, 400)), `thel/${e.name}.png`);
}

// Camera pictures are seen through a shutter that opens from the middle: the object sits centred.
function cameraPicture(e) {
  const b = backdrop('#bfe3f5', '#fdf3d8');
  return render(svgDoc(b.body + centred(e.code, 380), b.defs), `cam/${e.name}.png`);
}

function plainPicture(e) {
  const b = backdrop('#fff8ea', '#f1e2c2');
  return render(svgDoc(b.body + centred(e.code, 360), b.defs), `pic/${e.name}.png`);
}

// A close-up is a window of the emoji, `zoom` times enlarged, centred on (fx, fy) of its box.
function closeUpPicture(e) {
  const w = 36 / e.zoom, h = w * H / W;
  const x = Math.min(36 - w, Math.max(0, e.fx * 36 - w / 2)), y = Math.min(36 - h, Math.max(0, e.fy * 36 - h / 2));
  const svg = `<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="${W}" height="${H}" viewBox="${x} ${y} ${w} ${h}">` +
              `<rect x="-1" y="-1" width="38" height="38" fill="#ffffff"/>${emojiInner(e.code)}</svg>`;
  return render(svg, `clz/${e.name}.png`);
}

// A double picture starts blurred, more so on harder clues; the hint fades in the sharp one.
function doublePictures(e) {
  const b = backdrop('#e8f4ec', '#fdf6e3');
  const blur = `<filter id="blur" x="-20%" y="-20%" width="140%" height="140%"><feGaussianBlur stdDeviation="${cat.doubleBlur[e.level]}"/></filter>`;
  const first = render(svgDoc(b.body + `<g filter="url(#blur)">${centred(e.code, 360)}</g>`, b.defs + blur), `dbl/${e.name}_1.png`);
  const second = render(svgDoc(b.body + centred(e.code, 360), b.defs), `dbl/${e.name}_2.png`);
  return [first, second];
}

// ---- equations ----
const FONT = 'font-family="DejaVu Sans" font-weight="bold"';
function tokenWidth(t) { return typeof t === 'object' ? 86 : 16 + 38 * String(t).length; }
function equationLine(tokens, y, size = 80) {
  const total = tokens.reduce((s, t) => s + tokenWidth(t), 0);
  let x = (W - total) / 2, out = '';
  for (const t of tokens) {
    const w = tokenWidth(t);
    if (typeof t === 'object') out += emoji(t.e, x + (w - size) / 2, y - size / 2, size);
    else out += `<text x="${x + w / 2}" y="${y + 22}" ${FONT} font-size="64" text-anchor="middle" fill="#1f3b57">${t}</text>`;
    x += w;
  }
  return out;
}
function equationPictures(q) {
  const sym = (k) => ({ e: q.objects[k] });
  const expr = (s) => s.split(' ').map((t) => (q.objects[t] ? sym(t) : t));
  const b = backdrop('#fffdf5', '#efe6cf');
  const ys = q.lines.length === 3 ? [85, 225, 365] : [120, 330];
  const ask = q.lines.map((l, i) => equationLine(expr(l), ys[i])).join('');
  const first = render(svgDoc(b.body + ask, b.defs), `equ/${q.name}.png`);
  const keys = Object.keys(q.values);
  const sy = keys.length === 3 ? [85, 225, 365] : keys.length === 2 ? [150, 300] : [225];
  const solved = keys.map((k, i) => equationLine([sym(k), '=', String(q.values[k])], sy[i])).join('');
  const gb = backdrop('#eefbe9', '#d8efc9');
  const second = render(svgDoc(gb.body + solved, gb.defs), `equ/${q.name}_solved.png`);
  return [first, second];
}

// ---- flags ----
function flagPicture(f) {
  const text = fs.readFileSync(path.join(MODS, 'flag-icons/flags/4x3', f.code + '.svg'), 'utf8');
  const inner = text.slice(text.indexOf('>') + 1, text.lastIndexOf('</svg>'));
  const svg = svgDoc(`<svg width="${W}" height="${H}" viewBox="0 0 640 480" preserveAspectRatio="none">${inner}</svg>` +
                     `<rect x="1" y="1" width="${W - 2}" height="${H - 2}" fill="none" stroke="#8a8a8a" stroke-width="2"/>`);
  return render(svg, `flg/${f.code}.png`);
}

// ---- maps ----
const atlas = require('world-atlas/countries-50m.json');
const countries = topojson.feature(atlas, atlas.objects.countries).features;
const borders = topojson.mesh(atlas, atlas.objects.countries, (a, b) => a !== b);
const land = topojson.merge(atlas, atlas.objects.countries.geometries);
// The framing follows the country's large pieces: far-off small islands would shrink it.
function mainland(features) {
  const polys = [];
  for (const f of features) {
    const g = f.geometry;
    for (const c of g.type === 'MultiPolygon' ? g.coordinates : [g.coordinates]) polys.push(c);
  }
  const areas = polys.map((c) => d3.geoArea({ type: 'Polygon', coordinates: c }));
  const big = Math.max(...areas);
  const kept = polys.filter((c, i) => areas[i] >= big * 0.05);
  return { type: 'Feature', geometry: { type: 'MultiPolygon', coordinates: kept } };
}

function mapPicture(m) {
  const targets = countries.filter((c) => m.names.includes(c.properties.name));
  if (targets.length !== m.names.length) throw new Error('unknown country in ' + m.names.join(','));
  const target = { type: 'FeatureCollection', features: targets };
  const core = mainland(targets);
  const zoom = m.p || 2;
  // The picture opens `zoom` times enlarged on its middle: the country fills that middle, and
  // zooming out shows it among its neighbours.
  const [lon, lat] = d3.geoCentroid(core);
  const projection = d3.geoAzimuthalEqualArea().rotate([-lon, -lat]).clipAngle(90);
  const bw = W / zoom * 0.86, bh = H / zoom * 0.86;
  projection.fitExtent([[(W - bw) / 2, (H - bh) / 2], [(W + bw) / 2, (H + bh) / 2]], core);
  const geo = d3.geoPath(projection);
  const grat = d3.geoGraticule().step([10, 10])();
  const body = `<rect width="${W}" height="${H}" fill="#a9d3ee"/>` +
    `<path d="${geo(grat)}" fill="none" stroke="#c6e2f4" stroke-width="1"/>` +
    `<path d="${geo(land)}" fill="#efe7cf"/>` +
    `<path d="${geo(borders)}" fill="none" stroke="#a39878" stroke-width="1"/>` +
    `<path d="${geo(target)}" fill="#d8482f" stroke="#8e2414" stroke-width="1.5"/>`;
  return render(svgDoc(body), `map/${m.file}.png`);
}

// ---- the clue records ----
const clues = [];
function clue(kind, level, heading, answer, q, extra = {}) {
  clues.push(Object.assign({ a: answer, q, t: cat.headings[heading], kind, level }, extra));
}
const want = (k) => !only || only === k;
const keep = (rel) => fs.existsSync(path.join(OUT, rel));

for (const f of cat.flags) {
  const rel = want('flg') ? flagPicture(f) : `flg/${f.code}.png`;
  if (keep(rel)) clue('flag', f.level, 'flags', f.a, rel);
}
for (const m of cat.maps) {
  const rel = want('map') ? mapPicture(m) : `map/${m.file}.png`;
  if (keep(rel)) clue('map', m.level, 'maps', m.a, rel, m.p ? { p: m.p } : {});
}
for (const e of cat.shadows) {
  const rel = want('thel') ? shadowPicture(e) : `thel/${e.name}.png`;
  if (keep(rel)) clue('shadow', e.level, 'shadow', e.a, rel);
}
for (const e of cat.camera) {
  const rel = want('cam') ? cameraPicture(e) : `cam/${e.name}.png`;
  if (keep(rel)) clue('camera', e.level, 'camera', e.a, rel, e.p ? { p: e.p } : {});
}
for (const e of cat.closeUps) {
  const rel = want('clz') ? closeUpPicture(e) : `clz/${e.name}.png`;
  if (keep(rel)) clue('zoom', e.level, 'zoom', e.a, rel);
}
for (const e of cat.plain) {
  const rel = want('pic') ? plainPicture(e) : `pic/${e.name}.png`;
  if (keep(rel)) clue('picture', e.level, 'things', e.a, rel);
}
for (const e of cat.doubles) {
  const [a, b] = want('dbl') ? doublePictures(e) : [`dbl/${e.name}_1.png`, `dbl/${e.name}_2.png`];
  if (keep(a) && keep(b)) clue('double', e.level, 'things', e.a, a, { q2: b });
}
for (const q of cat.equations) {
  const [a, b] = want('equ') ? equationPictures(q) : [`equ/${q.name}.png`, `equ/${q.name}_solved.png`];
  if (keep(a) && keep(b)) clue('equation', q.level, 'equations', q.a, a, { q2: b });
}

fs.writeFileSync(path.join(__dirname, 'bank/pictures.json'), JSON.stringify(clues, null, 1) + '\n');
fs.rmSync(TMP, { recursive: true, force: true });
console.log(`${clues.length} picture clues`);
