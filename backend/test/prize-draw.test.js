// The operator's draw: who is eligible, that a seed always draws the same winners, the CSV; and,
// with a backend (NASMA_BACKEND_ENV), the whole run against it twice and through
// scripts/backend.sh draw.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync, spawnSync } = require('child_process');
const { eligible, draw, csv, ticket } = require('../../scripts/prize-draw');
const { readEnvFile } = require('../env-file');

const base = {
  name: 'سارة Smith',
  country: 'الأردن',
  insta: 'sara',
  createdAt: '2027-03-01T10:00:00.000Z',
  updatedAt: '2027-03-01T10:00:00.000Z'
};
const rec = (ID, more = {}) =>
    ({...base, ID, email: `${ID.toLowerCase()}@example.com`, stars: 90, objectId: `o${ID}`, ...more });

test('only records that pass the rules with enough stars are eligible, once per code and per address', () => {
  const cases = [
    [rec('Ab3dEf9h5803'), true],
    [rec('Bb3dEf9h5803', { stars: 89 }), false],
    [rec('Cb3dEf9h5803', { stars: 91 }), false],
    [rec('Db3dEf9h5803', { name: 'سار' }), false],
    [rec('Eb3dEf9h5803', { email: 17 }), false],
    [rec('Fb3dEf9h5803', { stars: '90' }), false],
  ];
  const got = eligible(cases.map(([r]) => r), 90).map((r) => r.ID);
  for (const [r, want] of cases) assert.strictEqual(got.includes(r.ID), want, r.ID);

  // The same code twice: its latest record counts. The same address under two codes: the first.
  const twice = eligible(
      [
        rec('Ab3dEf9h5803', { name: 'Old Name', updatedAt: '2027-03-01T10:00:00.000Z' }),
        rec('Ab3dEf9h5803', { name: 'New Name', updatedAt: '2027-03-02T10:00:00.000Z' }),
        rec('Zz0yXw8v8704', { email: 'Same@Example.com', createdAt: '2027-03-05T00:00:00.000Z' }),
        rec('Qx7bT2mK2031', { email: 'same@example.com ', createdAt: '2027-03-04T00:00:00.000Z' }),
      ],
      90);
  assert.deepStrictEqual(twice.map((r) => [r.ID, r.name]), [['Ab3dEf9h5803', 'New Name'], ['Qx7bT2mK2031', base.name]]);
  // A lower threshold from the config lets 89 in.
  assert.strictEqual(eligible([rec('Bb3dEf9h5803', { stars: 89 })], 89).length, 1);
});

test('a seed draws the same winners whatever the order of the export', () => {
  const entries = eligible(['Qx7bT2mK2031', 'Ab3dEf9h5803', 'Zz0yXw8v8704'].map((id) => rec(id)), 90);
  // The tickets as sha256sum gives them for "iftar-1448\n" and the code: 6d1e…, e479…, f751….
  assert.deepStrictEqual(
      draw(entries, 'iftar-1448', 3).map((r) => r.ID), ['Ab3dEf9h5803', 'Zz0yXw8v8704', 'Qx7bT2mK2031']);
  const many = Array.from({ length: 40 }, (_, i) => rec(`Pl${String(i).padStart(2, '0')}xYz${1000 + i}`));
  const winners = draw(eligible(many, 90), 'seed one', 5).map((r) => r.ID);
  const reversed = draw(eligible(many.slice().reverse(), 90), 'seed one', 5).map((r) => r.ID);
  assert.deepStrictEqual(reversed, winners);
  assert.strictEqual(new Set(winners).size, 5);
  assert.notDeepStrictEqual(draw(eligible(many, 90), 'seed two', 5).map((r) => r.ID), winners);
  assert.strictEqual(draw(entries, 'x', 10).length, 3);
});

test('the CSV quotes what needs it and never starts a cell with a formula', () => {
  const rows =
      draw([rec('Ab3dEf9h5803', { name: 'Sara, "the" first', insta: '=HYPERLINK("x")', country: '+962' })], 's', 1);
  const lines = csv(rows, true).split('\r\n');
  assert.strictEqual(lines[0], 'rank,ID,name,country,email,insta,stars,objectId,createdAt,ticket');
  assert.ok(
      lines[1].startsWith(
          '1,Ab3dEf9h5803,"Sara, ""the"" first",\'+962,ab3def9h5803@example.com,"\'=HYPERLINK(""x"")",90,'),
      lines[1]);
  assert.strictEqual(lines[2], '');
});

const noBackend = { skip: !process.env.NASMA_BACKEND_ENV && 'no NASMA_BACKEND_ENV' };

// Stores the records as the game would, with the master key.
async function register(records) {
  const env = readEnvFile(process.env.NASMA_BACKEND_ENV);
  for (const r of records) {
    const { ID, name, country, email, insta, stars } = r;
    const res = await fetch(new URL('classes/Prize2', env.NASMA_PARSE_URL), {
      method: 'POST',
      headers: {
        'X-Parse-Application-Id': env.NASMA_PARSE_APP_ID,
        'X-Parse-Master-Key': env.NASMA_PARSE_MASTER_KEY,
        'Content-Type': 'application/json'
      },
      // Closed as a player's registration is: never public to the other tests' accounts.
      body: JSON.stringify({ ID, name, country, email, insta, stars, ACL: {} }),
    });
    assert.strictEqual(res.status, 201, await res.text());
  }
}

test(
    'against the backend: the export holds the eligible records and the same seed draws the same file',
    noBackend, async () => {
      const tag = crypto.randomBytes(4).toString('hex');
      const mine = [rec(`d${tag}1`), rec(`d${tag}2`), rec(`d${tag}3`, { stars: 89 }), rec(`d${tag}4`, { name: 'ab' })];
      await register(mine);
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'prize-draw-'));
      const run = (out, seed) => execFileSync(
          process.execPath,
          [
            path.join(__dirname, '../../scripts/prize-draw.js'), '--seed', seed, '--winners', '2', '--out',
            path.join(dir, out), '--eligible', path.join(dir, `all-${out}`)
          ],
          { env: process.env });
      run('a.csv', 'published seed');
      run('b.csv', 'published seed');
      const a = fs.readFileSync(path.join(dir, 'a.csv'), 'utf8');
      assert.strictEqual(fs.readFileSync(path.join(dir, 'b.csv'), 'utf8'), a);
      assert.strictEqual(a.trim().split('\r\n').length, 3);  // at least the two eligible above
      assert.strictEqual(fs.statSync(path.join(dir, 'a.csv')).mode & 0o777, 0o600);
      const all = fs.readFileSync(path.join(dir, 'all-a.csv'), 'utf8');
      for (const [r, want] of [[mine[0], true], [mine[1], true], [mine[2], false], [mine[3], false]])
        assert.strictEqual(all.includes(`\r\n${r.ID},`), want, r.ID);
      // Every winner is one of the eligible.
      for (const line of a.trim().split('\r\n').slice(1)) assert.ok(all.includes(`\r\n${line.split(',')[1]},`), line);
      fs.rmSync(dir, { recursive: true });
    });

test('scripts/backend.sh draw draws with the published seed into the run folder, then purges', noBackend, async () => {
  const runDir = path.dirname(process.env.NASMA_BACKEND_ENV);
  const winnersFile = path.join(runDir, 'draw-winners.csv');
  const eligibleFile = path.join(runDir, 'draw-eligible.csv');
  const tag = crypto.randomBytes(4).toString('hex');
  await register([rec(`s${tag}1`), rec(`s${tag}2`)]);
  const backend = (args, seed) => spawnSync(path.join(__dirname, '../../scripts/backend.sh'), ['draw', ...args], {
    env: { ...process.env, NASMA_BACKEND_DIR: runDir, NASMA_SKIP_SETUP: '1', NASMA_DRAW_WINNERS: '2', NASMA_DRAW_SEED: seed },
    encoding: 'utf8',
  });
  const mode = (f) => fs.statSync(f).mode & 0o777;
  for (const f of [winnersFile, eligibleFile]) fs.rmSync(f, { force: true });

  // No seed: no draw and no purge.
  const none = backend([], '');
  assert.notStrictEqual(none.status, 0);
  assert.match(none.stderr, /seed/);
  assert.ok(!fs.existsSync(winnersFile));
  assert.doesNotMatch(none.stdout, /purgePrizeRegistrations/);

  const byEnv = backend([], 'published seed');
  assert.strictEqual(byEnv.status, 0, byEnv.stderr);
  assert.match(byEnv.stdout, /purgePrizeRegistrations: deleted \d+ registrations/);
  const drawn = fs.readFileSync(winnersFile, 'utf8');
  const lines = drawn.trim().split('\r\n');
  assert.strictEqual(lines.length, 3, drawn);
  // The tickets are the seed's: anyone holding the export checks them.
  for (const line of lines.slice(1)) {
    const cells = line.split(',');
    assert.strictEqual(cells[cells.length - 1], ticket('published seed', cells[1]), line);
  }
  assert.ok(fs.readFileSync(eligibleFile, 'utf8').includes(`\r\ns${tag}1,`));
  for (const f of [winnersFile, eligibleFile]) assert.strictEqual(mode(f), 0o600, f);

  // The argument wins over the environment, and an older readable file is made private again.
  fs.chmodSync(winnersFile, 0o644);
  const byArg = backend(['--seed', 'published seed'], 'another seed');
  assert.strictEqual(byArg.status, 0, byArg.stderr);
  assert.strictEqual(fs.readFileSync(winnersFile, 'utf8'), drawn);
  assert.strictEqual(mode(winnersFile), 0o600);
  assert.deepStrictEqual(fs.readdirSync(runDir).filter((f) => f.endsWith('.tmp')), []);
});
