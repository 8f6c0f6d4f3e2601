// A bounded load on one local Parse Server, as many players would make it: config fetches and
// prize registrations mixed, a fixed number of each, a fixed number in flight. Prints the median
// and 99th-percentile latency per kind, then checks with the master key that every registration
// is stored exactly once. Exit status 1 on any failed request or a missing or doubled record.
//
//   node backend/load-test.js ENV_FILE [CONFIGS [REGISTRATIONS [CONCURRENCY]]]
//
// Only for a server on this machine: it refuses any address but loopback.
'use strict';
const fs = require('fs');
const crypto = require('crypto');

const [envFile, configs = '2000', registrations = '500', concurrency = '50'] = process.argv.slice(2);
if (!envFile) {
  console.error('usage: node backend/load-test.js ENV_FILE [CONFIGS [REGISTRATIONS [CONCURRENCY]]]');
  process.exit(2);
}
const counts = { config: Number(configs), register: Number(registrations), inFlight: Number(concurrency) };
for (const [k, v] of Object.entries(counts)) {
  if (!Number.isInteger(v) || v < 0 || v > 100000 || (k === 'inFlight' && v < 1)) {
    console.error(`load-test: bad ${k} count ${v}`);
    process.exit(2);
  }
}

const env = {};
for (const line of fs.readFileSync(envFile, 'utf8').split('\n')) {
  const m = /^([A-Z_]+)=(.*)$/.exec(line);
  if (m) env[m[1]] = m[2];
}
const base = new URL(env.NASMA_PARSE_URL);
if (!['127.0.0.1', 'localhost', '[::1]'].includes(base.hostname)) {
  console.error(`load-test: ${base.hostname} is not this machine; refusing`);
  process.exit(2);
}

const gameHeaders = {
  'X-Parse-Application-Id': env.NASMA_PARSE_APP_ID,
  'X-Parse-REST-API-Key': env.NASMA_PARSE_REST_KEY,
  'Content-Type': 'application/json',
  Accept: 'application/json',
};
const masterHeaders = {
  'X-Parse-Application-Id': env.NASMA_PARSE_APP_ID,
  'X-Parse-Master-Key': env.NASMA_PARSE_MASTER_KEY,
  'Content-Type': 'application/json',
};

const run = `load-${Date.now()}-${crypto.randomBytes(3).toString('hex')}`;
const latency = { config: [], register: [] };
const failures = [];
const stored = new Map(); // ID -> objectId from the answer

// The tasks in a fixed shuffled order, so both kinds share the whole run.
const tasks = [];
for (let i = 0; i < counts.config; i++) tasks.push({ kind: 'config' });
for (let i = 0; i < counts.register; i++) tasks.push({ kind: 'register', id: `${run}-${i}`, n: i });
// A registration is an account's: players sign up anonymously first (not timed).
const sessions = [];
async function signUpPlayers(n) {
  for (let i = 0; i < n; i++) {
    const res = await fetch(new URL('users', base), {
      method: 'POST', headers: gameHeaders,
      body: JSON.stringify({ authData: { anonymous: { id: crypto.randomUUID() } } }),
    });
    const body = await res.json();
    if (res.status !== 201 || !body.sessionToken) throw new Error(`sign-up: ${res.status} ${JSON.stringify(body)}`);
    sessions.push(body.sessionToken);
  }
}
let seed = 12345;
for (let i = tasks.length - 1; i > 0; i--) {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  const j = seed % (i + 1);
  [tasks[i], tasks[j]] = [tasks[j], tasks[i]];
}

async function one(task) {
  const t0 = process.hrtime.bigint();
  let res;
  let body;
  try {
    if (task.kind === 'config') {
      res = await fetch(new URL('config', base), { headers: gameHeaders });
    } else {
      const record = { name: 'لاعب Player', country: 'الأردن', email: `${task.id}@example.com`,
                       insta: 'player', ID: task.id, stars: 90 };
      const headers = { ...gameHeaders, 'X-Parse-Session-Token': sessions[task.n % sessions.length] };
      res = await fetch(new URL('classes/Prize2', base), {
        method: 'POST', headers, body: JSON.stringify(record),
      });
    }
    body = await res.json();
  } catch (e) {
    failures.push(`${task.kind}: ${e.message}`);
    return;
  }
  latency[task.kind].push(Number(process.hrtime.bigint() - t0) / 1e6);
  if (task.kind === 'config' && !(res.status === 200 && body && typeof body.params === 'object')) {
    failures.push(`config: ${res.status} ${JSON.stringify(body)}`);
  } else if (task.kind === 'register') {
    if (res.status !== 201 || !body.objectId) failures.push(`register: ${res.status} ${JSON.stringify(body)}`);
    else stored.set(task.id, body.objectId);
  }
}

function percentile(sorted, q) {
  if (sorted.length === 0) return NaN;
  return sorted[Math.min(sorted.length - 1, Math.ceil(q * sorted.length) - 1)];
}

async function storedOnce() {
  // Every record of this run, read back with the master key, a page at a time.
  const seen = new Map();
  const where = JSON.stringify({ ID: { $regex: `^${run}-` } });
  for (let skip = 0; ; skip += 1000) {
    const url = new URL('classes/Prize2', base);
    url.searchParams.set('where', where);
    url.searchParams.set('limit', '1000');
    url.searchParams.set('skip', String(skip));
    url.searchParams.set('keys', 'ID');
    const res = await fetch(url, { headers: masterHeaders });
    const page = await res.json();
    if (res.status !== 200) throw new Error(`master read: ${res.status} ${JSON.stringify(page)}`);
    for (const r of page.results) {
      if (!seen.has(r.ID)) seen.set(r.ID, []);
      seen.get(r.ID).push(r.objectId);
    }
    if (page.results.length < 1000) break;
  }
  const problems = [];
  for (let i = 0; i < counts.register; i++) {
    const id = `${run}-${i}`;
    const got = seen.get(id) || [];
    if (got.length !== 1) problems.push(`${id}: stored ${got.length} times`);
    else if (stored.has(id) && stored.get(id) !== got[0]) problems.push(`${id}: stored under another objectId`);
  }
  return { records: [...seen.values()].reduce((n, a) => n + a.length, 0), problems };
}

async function main() {
  if (counts.register > 0) await signUpPlayers(Math.max(1, Math.min(counts.inFlight, counts.register)));
  const start = Date.now();
  let next = 0;
  const workers = Array.from({ length: Math.min(counts.inFlight, tasks.length) }, async () => {
    while (next < tasks.length) await one(tasks[next++]);
  });
  await Promise.all(workers);
  const seconds = (Date.now() - start) / 1000;

  console.log(`load-test: ${tasks.length} requests, ${counts.inFlight} in flight, ${seconds.toFixed(1)} s ` +
              `(${(tasks.length / seconds).toFixed(0)} requests/s) against ${base.origin}`);
  console.log('kind            count   median ms   p99 ms   max ms');
  for (const [kind, label] of [['config', 'GET /config'], ['register', 'POST Prize2']]) {
    const s = latency[kind].slice().sort((a, b) => a - b);
    console.log(`${label.padEnd(14)} ${String(s.length).padStart(6)} ${percentile(s, 0.5).toFixed(1).padStart(11)} ` +
                `${percentile(s, 0.99).toFixed(1).padStart(8)} ${(s[s.length - 1] || NaN).toFixed(1).padStart(8)}`);
  }
  const check = await storedOnce();
  console.log(`load-test: ${check.records} records of this run stored for ${counts.register} registrations; ` +
              `${check.problems.length} not stored exactly once; ${failures.length} failed requests`);
  for (const line of [...failures, ...check.problems].slice(0, 10)) console.log(`  ${line}`);
  process.exit(failures.length || check.problems.length ? 1 : 0);
}

main().catch((e) => {
  console.error(`load-test: ${e.message}`);
  process.exit(1);
});
