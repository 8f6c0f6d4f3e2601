#!/usr/bin/env node
// The prize draw, for the operator: exports the eligible registrations of class Prize2 and draws
// the winners from a seed the operator publishes beforehand, so that anyone holding the export
// and the seed draws the same winners.
//
//   node scripts/prize-draw.js --seed TEXT --winners N --out WINNERS.csv [--eligible ALL.csv]
//                              [--env ENV_FILE]   (default $NASMA_BACKEND_ENV, else the run folder's)
//
// Eligible: a record that passes the server's own rules with at least `starsForPrize` stars
// (the config's, default 90); one entry per subscriber code (its latest record) and one per
// e-mail address (its first registration). Each entry's ticket is SHA-256 of the seed, a line
// break and its code; the lowest tickets win. Neither the export's order nor the time of the run
// changes the outcome.
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { problem } = require('../backend/cloud/prize-rules');
const { readLocalEnv } = require('../backend/env-file');

const DEFAULT_STARS_FOR_PRIZE = 90;

function eligible(records, starsForPrize) {
  const byCode = new Map();
  for (const r of records) {
    if (problem(r) !== null || r.stars < starsForPrize) continue;
    const had = byCode.get(r.ID);
    if (!had || String(r.updatedAt) > String(had.updatedAt)) byCode.set(r.ID, r);
  }
  const byEmail = new Map();
  for (const r of byCode.values()) {
    const email = r.email.trim().toLowerCase();
    const had = byEmail.get(email);
    if (!had || String(r.createdAt) < String(had.createdAt) || (r.createdAt === had.createdAt && r.ID < had.ID))
      byEmail.set(email, r);
  }
  return [...byEmail.values()].sort((a, b) => (a.ID < b.ID ? -1 : a.ID > b.ID ? 1 : 0));
}

function ticket(seed, code) {
  return crypto.createHash('sha256').update(`${seed}\n${code}`, 'utf8').digest('hex');
}

// The entries in the order of their tickets, the winners first.
function draw(entries, seed, winners) {
  return entries.map((r) => ({...r, ticket: ticket(seed, r.ID) }))
      .sort(
          (a, b) =>
              (a.ticket < b.ticket     ? -1 :
                   a.ticket > b.ticket ? 1 :
                                         0))
      .slice(0, winners);
}

// RFC 4180 quoting; a cell that a spreadsheet would take for a formula gets a leading quote mark.
function cell(v) {
  let s = v === undefined || v === null ? '' : String(v);
  if (/^[=+\-@\t\r]/.test(s)) s = `'${s}`;
  return /[",\r\n]/.test(s) ? `"${s.replace(/"/g, '""')}"` : s;
}

const COLUMNS = ['ID', 'name', 'country', 'email', 'insta', 'stars', 'objectId', 'createdAt'];

function csv(rows, withRank) {
  const head = withRank ? ['rank', ...COLUMNS, 'ticket'] : COLUMNS;
  const lines = [head.join(',')];
  rows.forEach((r, i) => {
    const cells = COLUMNS.map((c) => cell(r[c]));
    lines.push((withRank ? [String(i + 1), ...cells, r.ticket] : cells).join(','));
  });
  return `${lines.join('\r\n')}\r\n`;
}

// Mode 600 even where an older file of the name was readable: written beside it, then moved over it.
function writePrivate(file, text) {
  const tmp = `${file}.${process.pid}.tmp`;
  fs.writeFileSync(tmp, text, { mode: 0o600, flag: 'wx' });
  fs.renameSync(tmp, file);
}

async function get(env, route) {
  const res = await fetch(new URL(route, env.NASMA_PARSE_URL), {
    headers: { 'X-Parse-Application-Id': env.NASMA_PARSE_APP_ID, 'X-Parse-Master-Key': env.NASMA_PARSE_MASTER_KEY },
  });
  const body = await res.json();
  if (res.status !== 200) throw new Error(`${route}: ${res.status} ${JSON.stringify(body)}`);
  return body;
}

async function exportRecords(env) {
  const all = [];
  // Pages in objectId order, so that a record stored meanwhile never shifts one out of a page.
  for (let after = '';;) {
    const where = encodeURIComponent(JSON.stringify(after ? { objectId: { $gt: after } } : {}));
    const page = await get(env, `classes/Prize2?limit=1000&order=objectId&where=${where}`);
    all.push(...page.results);
    if (page.results.length < 1000) return all;
    after = page.results[page.results.length - 1].objectId;
  }
}

function parseArgs(argv) {
  const o = { seed: null, winners: null, out: null, eligible: null, env: null };
  for (let i = 0; i < argv.length; i += 2) {
    const k = argv[i].replace(/^--/, '');
    if (!(k in o) || argv[i + 1] === undefined) throw new Error(`unknown or incomplete option ${argv[i]}`);
    o[k] = argv[i + 1];
  }
  if (!o.seed) throw new Error('--seed is needed: the text the operator published before the draw');
  o.winners = Number(o.winners);
  if (!Number.isInteger(o.winners) || o.winners < 1) throw new Error('--winners takes a whole number above 0');
  if (!o.out) throw new Error('--out is needed');
  o.env = o.env || process.env.NASMA_BACKEND_ENV ||
      path.join(process.env.NASMA_BACKEND_DIR || path.join(os.homedir(), '.cache/nasma-backend/run'), 'env');
  return o;
}

async function main() {
  let o;
  try {
    o = parseArgs(process.argv.slice(2));
  } catch (e) {
    console.error(
        `prize-draw: ${e.message}\nusage: node scripts/prize-draw.js --seed TEXT --winners N --out FILE ` +
        '[--eligible FILE] [--env ENV_FILE]');
    process.exit(2);
  }
  const env = readLocalEnv(o.env);
  const config = await get(env, 'config');
  const stars = Number.isInteger(config.params && config.params.starsForPrize) ? config.params.starsForPrize :
                                                                                 DEFAULT_STARS_FOR_PRIZE;
  const records = await exportRecords(env);
  const entries = eligible(records, stars);
  const winners = draw(entries, o.seed, o.winners);
  if (o.eligible) writePrivate(o.eligible, csv(entries, false));
  writePrivate(o.out, csv(winners, true));
  console.log(
      `prize-draw: ${records.length} records, ${entries.length} eligible (${stars} stars or more); ` +
      `${winners.length} winners drawn with the seed into ${o.out}`);
}

if (require.main === module) {
  main().catch((e) => {
    console.error(`prize-draw: ${e.message}`);
    process.exit(1);
  });
}

module.exports = {
  eligible,
  draw,
  ticket,
  csv,
  cell
};
