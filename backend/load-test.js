// A bounded load on a local backend (one Parse Server or the cluster), shaped like the minutes
// after iftar: players open the game (config, promotion pictures, the answer notes), solve words
// (cloud saves, two devices of a player at once now and then) and register for the draw. A fixed
// number of requests, a fixed number in flight; every request retried as the game would (network
// errors, 5xx, 429). At the end every write is read back with the master key: a save or a
// registration that was answered must be stored exactly once.
//
//   node backend/load-test.js ENV_FILE [options]
//     --phase config|saves|mix   one kind alone, or the whole mix (default mix)
//     --players N                the mix's size: N config fetches, N/2 pictures, N/4 notes,
//                                2N saves, N/10 registrations (default 1000)
//     --in-flight N              requests in flight (default 50)
//     --workers N                load processes sharing them (default 1)
//     --json FILE                the figures written there too
//     --fault CMD                a shell command run once a third of the requests are answered,
//                                while the rest go on (a process killed, a server promoted ...)
//
// Only for a server on this machine: it refuses any address but loopback.
'use strict';
const fs = require('fs');
const http = require('http');
const crypto = require('crypto');
const { fork, spawn } = require('child_process');
const { readLocalEnv } = require('./env-file');

const KINDS = [
  ['config', 'GET /config'],
  ['picture', 'GET /static/'],
  ['notes', 'GET notes'],
  ['save', 'PUT save'],
  ['register', 'POST Prize2'],
];
const SAVE_CLASS = 'LoadSave';
const RETRIES = 8;

function usage(why) {
  console.error(
      `load-test: ${why}\nusage: node backend/load-test.js ENV_FILE [--phase config|saves|mix] ` +
      '[--players N] [--in-flight N] [--workers N] [--json FILE]');
  process.exit(2);
}

function parseArgs(argv) {
  const o = { phase: 'mix', players: 1000, inFlight: 50, workers: 1, json: null, fault: null, envFile: argv[0] };
  if (!o.envFile || o.envFile.startsWith('--')) usage('no env file');
  for (let i = 1; i < argv.length; i += 2) {
    const [k, v] = [argv[i], argv[i + 1]];
    if (v === undefined) usage(`${k} needs a value`);
    if (k === '--phase') {
      if (!['config', 'saves', 'mix'].includes(v)) usage(`bad phase ${v}`);
      o.phase = v;
    } else if (k === '--json' || k === '--fault') {
      o[k.slice(2)] = v;
    } else if (['--players', '--in-flight', '--workers'].includes(k)) {
      const n = Number(v);
      if (!Number.isInteger(n) || n < 1 || n > 200000) usage(`bad ${k} ${v}`);
      o[{ '--players': 'players', '--in-flight': 'inFlight', '--workers': 'workers' }[k]] = n;
    } else {
      usage(`unknown option ${k}`);
    }
  }
  return o;
}

function headers(env, master) {
  return {
    'X-Parse-Application-Id': env.NASMA_PARSE_APP_ID,
    [master ? 'X-Parse-Master-Key' : 'X-Parse-REST-API-Key']:
        master ? env.NASMA_PARSE_MASTER_KEY : env.NASMA_PARSE_REST_KEY,
    'Content-Type': 'application/json',
    Accept: 'application/json',
  };
}

// One request, retried like the game retries: a refused connection, a 5xx, a 429 or Parse's
// "connection failed" again after a growing pause. Answers {status, body, tries} or throws.
// Plain HTTP/1.1 on kept-alive connections: cheaper for the load's own processes than fetch, so
// more of the machine is left to the servers under test.
const agent = new http.Agent({ keepAlive: true, maxSockets: 1000 });
function send(url, init) {
  return new Promise((resolve, reject) => {
    const body = init.body === undefined ? null : Buffer.from(init.body);
    const req = http.request(url, {
      method: init.method || 'GET',
      headers: { ...(init.headers || {}), ...(body ? { 'Content-Length': body.length } : {}) },
      agent,
      timeout: 20000,
    }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, text: Buffer.concat(chunks).toString('utf8') }));
      res.on('error', reject);
    });
    req.on('timeout', () => req.destroy(new Error('timed out')));
    req.on('error', reject);
    req.end(body);
  });
}

async function request(url, init) {
  let last = '';
  for (let tries = 1; tries <= RETRIES; tries++) {
    try {
      const res = await send(url, init);
      const text = res.text;
      let body = null;
      try {
        body = JSON.parse(text);
      } catch (_) { body = text; }
      const retry = res.status >= 500 || res.status === 429 || (body && body.code === 100);
      if (!retry) return { status: res.status, body, tries };
      last = `${res.status} ${text.slice(0, 120)}`;
    } catch (e) { last = e.message; }
    await new Promise((r) => setTimeout(r, Math.min(2000, 50 * 2 ** tries)));
  }
  throw new Error(`gave up after ${RETRIES} tries: ${last}`);
}

// ---- the tasks, made once by the main process ----

function makeTasks(o, run, savers) {
  const tasks = [];
  const add = (kind, n, f) => {
    for (let i = 0; i < n; i++) tasks.push({ kind, ...(f ? f(i) : {}) });
  };
  const p = o.players;
  if (o.phase === 'config') add('config', p * 4);
  if (o.phase === 'saves') add('save', p * 2, (i) => ({ player: i % savers, saveId: `${run}s${i}` }));
  if (o.phase === 'mix') {
    add('config', p);
    add('picture', Math.ceil(p / 2));
    add('notes', Math.ceil(p / 4));
    add('save', p * 2, (i) => ({ player: i % savers, saveId: `${run}s${i}` }));
    add('register', Math.ceil(p / 10), (i) => ({ id: `${run}r${i}`, n: i }));
  }
  // A fixed shuffle, so every kind spreads over the whole run. Saves of one player lie close
  // together in the list (player = i mod savers), so some run at the same moment: two devices.
  let seed = 12345;
  for (let i = tasks.length - 1; i > 0; i--) {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    const j = seed % (i + 1);
    [tasks[i], tasks[j]] = [tasks[j], tasks[i]];
  }
  return tasks;
}

// The players' save records, made with the master key before the clock starts.
async function prepareSaves(env, base, run, count) {
  const schema = await request(new URL(`schemas/${SAVE_CLASS}`, base), { headers: headers(env, true) });
  if (schema.status !== 200) {
    const made = await request(new URL(`schemas/${SAVE_CLASS}`, base), {
      method: 'POST',
      headers: headers(env, true),
      body: JSON.stringify({
        className: SAVE_CLASS,
        fields: { run: { type: 'String' }, saves: { type: 'Array' }, data: { type: 'Object' } },
        classLevelPermissions:
            { find: {}, get: {}, count: {}, delete: {}, addField: {}, create: {}, update: { '*': true } },
      }),
    });
    if (made.status !== 200 && made.status !== 201) throw new Error(`save class: ${JSON.stringify(made.body)}`);
  }
  const ids = new Array(count);
  let next = 0;
  await Promise.all(Array.from({ length: 20 }, async () => {
    while (next < count) {
      const i = next++;
      const res = await request(new URL(`classes/${SAVE_CLASS}`, base), {
        method: 'POST',
        headers: headers(env, true),
        body: JSON.stringify({ run, saves: [] }),
      });
      if (res.status !== 201) throw new Error(`save record: ${JSON.stringify(res.body)}`);
      ids[i] = res.body.objectId;
    }
  }));
  return ids;
}

// A registration is an account's: players sign up anonymously first, before the clock starts.
async function signUpPlayers(env, base, count) {
  const sessions = [];
  for (let i = 0; i < count; i++) {
    const res = await request(new URL('users', base), {
      method: 'POST',
      headers: headers(env, false),
      body: JSON.stringify({ authData: { anonymous: { id: crypto.randomUUID() } } }),
    });
    if (res.status !== 201 || !res.body || !res.body.sessionToken)
      throw new Error(`sign-up: ${res.status} ${JSON.stringify(res.body).slice(0, 200)}`);
    sessions.push(res.body.sessionToken);
  }
  return sessions;
}

// ---- running them (in the main process or in workers) ----

async function runTasks(env, tasks, inFlight, saveIds, sessions, atAThird) {
  const base = new URL(env.NASMA_PARSE_URL);
  const game = headers(env, false);
  const latency = Object.fromEntries(KINDS.map(([k]) => [k, []]));
  const out = { latency, failures: [], registered: [], saved: [], retried: 0, from: Date.now(), to: 0 };
  async function one(task) {
    const t0 = process.hrtime.bigint();
    let res;
    try {
      if (task.kind === 'config')
        res = await request(new URL('config', base), { headers: game });
      else if (task.kind === 'picture')
        res = await request(new URL('promo/news.png', env.NASMA_STATIC_URL), {});
      else if (task.kind === 'notes')
        res = await request(new URL('notes/extraInfo', env.NASMA_STATIC_URL), {});
      else if (task.kind === 'save') {
        // Idempotent: the save's id is added once however often it arrives, so a retried save
        // whose first answer was lost stores nothing twice.
        res = await request(new URL(`classes/${SAVE_CLASS}/${saveIds[task.player]}`, base), {
          method: 'PUT',
          headers: game,
          body: JSON.stringify({
            saves: { __op: 'AddUnique', objects: [task.saveId] },
            data: { last: task.saveId, stars: { d1: 3, d2: 2 } }
          }),
        });
      } else {
        const record = {
          name: 'لاعب Player',
          country: 'الأردن',
          email: `${task.id}@x.co`,
          insta: 'player',
          ID: task.id,
          stars: 90
        };
        const own = { ...game, 'X-Parse-Session-Token': sessions[task.n % sessions.length] };
        res = await request(
            new URL('classes/Prize2', base), { method: 'POST', headers: own, body: JSON.stringify(record) });
      }
    } catch (e) {
      out.failures.push(`${task.kind}: ${e.message}`);
      return;
    }
    latency[task.kind].push(Number(process.hrtime.bigint() - t0) / 1e6);
    if (res.tries > 1) out.retried++;
    const ok = { config: 200, picture: 200, notes: 200, save: 200, register: 201 }[task.kind];
    if (task.kind === 'register' && res.status === 400 && res.body && res.body.code === 137) {
      // Stored by a try whose answer was lost: the game finds it again by its code.
      out.registered.push([task.id, null]);
    } else if (res.status !== ok) {
      out.failures.push(`${task.kind}: ${res.status} ${JSON.stringify(res.body).slice(0, 200)}`);
    } else if (task.kind === 'register') {
      out.registered.push([task.id, res.body.objectId]);
    } else if (task.kind === 'save') {
      out.saved.push([task.player, task.saveId]);
    } else if (task.kind === 'config' && !(res.body && typeof res.body.params === 'object')) {
      out.failures.push(`config: no params in ${JSON.stringify(res.body).slice(0, 200)}`);
    }
  }
  let next = 0;
  let done = 0;
  await Promise.all(Array.from({ length: Math.min(inFlight, tasks.length) }, async () => {
    while (next < tasks.length) {
      await one(tasks[next++]);
      if (++done === Math.ceil(tasks.length / 3) && atAThird) atAThird();
    }
  }));
  out.to = Date.now();
  return out;
}

function percentile(sorted, q) {
  if (sorted.length === 0) return NaN;
  return sorted[Math.min(sorted.length - 1, Math.ceil(q * sorted.length) - 1)];
}

async function readAll(env, className, where, keys) {
  const base = new URL(env.NASMA_PARSE_URL);
  const all = [];
  for (let skip = 0;; skip += 1000) {
    const url = new URL(`classes/${className}`, base);
    url.searchParams.set('where', JSON.stringify(where));
    url.searchParams.set('limit', '1000');
    url.searchParams.set('skip', String(skip));
    url.searchParams.set('keys', keys);
    const res = await request(url, { headers: headers(env, true) });
    if (res.status !== 200) throw new Error(`master read: ${res.status} ${JSON.stringify(res.body)}`);
    all.push(...res.body.results);
    if (res.body.results.length < 1000) break;
  }
  return all;
}

// Every answered write stored exactly once; nothing stored that no task sent.
async function check(env, run, tasks, result, saveIds) {
  const problems = [];
  const regs = await readAll(env, 'Prize2', { ID: { $regex: `^${run}r` } }, 'ID');
  const byId = new Map();
  for (const r of regs) byId.set(r.ID, [...(byId.get(r.ID) || []), r.objectId]);
  for (const [id, objectId] of result.registered) {
    const got = byId.get(id) || [];
    if (got.length !== 1)
      problems.push(`${id}: stored ${got.length} times`);
    else if (objectId && objectId !== got[0])
      problems.push(`${id}: stored under another objectId`);
  }
  for (const [id, got] of byId)
    if (got.length > 1 && !result.registered.some(([r]) => r === id))
      problems.push(`${id}: stored ${got.length} times`);
  const saves = await readAll(env, SAVE_CLASS, { run }, 'saves');
  const stored = new Map(saves.map((s) => [s.objectId, s.saves || []]));
  let savedCount = 0;
  for (const [player, saveId] of result.saved) {
    const list = stored.get(saveIds[player]) || [];
    const n = list.filter((s) => s === saveId).length;
    if (n !== 1) problems.push(`${saveId}: stored ${n} times`);
  }
  for (const list of stored.values()) savedCount += list.length;
  return { problems, registrations: regs.length, saves: savedCount };
}

function report(o, result, seconds, checked, target) {
  const rows = [];
  const total = KINDS.reduce((n, [k]) => n + result.latency[k].length, 0) + result.failures.length;
  console.log(
      `load-test: ${o.phase}: ${total} requests, ${o.inFlight} in flight, ${seconds.toFixed(1)} s ` +
      `(${(total / seconds).toFixed(0)} requests/s) against ${target}`);
  console.log('kind            count   per s   median ms   p99 ms   max ms');
  for (const [kind, label] of KINDS) {
    const s = result.latency[kind].slice().sort((a, b) => a - b);
    if (!s.length) continue;
    const row = {
      kind: label,
      count: s.length,
      perSecond: s.length / seconds,
      median: percentile(s, 0.5),
      p99: percentile(s, 0.99),
      max: s[s.length - 1]
    };
    rows.push(row);
    console.log(
        `${label.padEnd(14)} ${String(row.count).padStart(6)} ${row.perSecond.toFixed(0).padStart(7)} ` +
        `${row.median.toFixed(1).padStart(11)} ${row.p99.toFixed(1).padStart(8)} ${row.max.toFixed(1).padStart(8)}`);
  }
  console.log(
      `load-test: ${result.registered.length} registrations and ${result.saved.length} saves answered; ` +
      `stored ${checked.registrations} and ${checked.saves}; ${checked.problems.length} not stored exactly once; ` +
      `${result.failures.length} failed after retries; ${result.retried} needed a retry`);
  for (const line of [...result.failures, ...checked.problems].slice(0, 10)) console.log(`  ${line}`);
  return {
    phase: o.phase,
    seconds,
    total,
    rows,
    failed: result.failures.length,
    retried: result.retried,
    notOnce: checked.problems.length,
    registrations: result.registered.length,
    saves: result.saved.length
  };
}

function merge(parts) {
  const m = {
    latency: Object.fromEntries(KINDS.map(([k]) => [k, []])),
    failures: [],
    registered: [],
    saved: [],
    retried: 0,
    // The run's span from the first worker's start to the last one's end: starting the workers
    // is not part of it.
    from: Math.min(...parts.map((p) => p.from)),
    to: Math.max(...parts.map((p) => p.to)),
  };
  for (const p of parts) {
    for (const [k] of KINDS) m.latency[k].push(...p.latency[k]);
    m.failures.push(...p.failures);
    m.registered.push(...p.registered);
    m.saved.push(...p.saved);
    m.retried += p.retried;
  }
  return m;
}

async function main() {
  if (process.env.NASMA_LOAD_WORKER) {
    process.once('message', async ({ env, tasks, inFlight, saveIds, sessions, first }) => {
      process.send(await runTasks(env, tasks, inFlight, saveIds, sessions, first ? () => process.send('third') : null));
      process.exit(0);
    });
    return;
  }
  const o = parseArgs(process.argv.slice(2));
  const env = readLocalEnv(o.envFile);
  // Short, so that the records' codes and addresses keep inside the server's field limits.
  const run = `l${Date.now().toString(36)}${crypto.randomBytes(2).toString('hex')}`;
  const savers = Math.max(1, Math.ceil(o.players / 2));
  const tasks = makeTasks(o, run, savers);
  const saveIds =
      tasks.some((t) => t.kind === 'save') ? await prepareSaves(env, new URL(env.NASMA_PARSE_URL), run, savers) : [];
  const registrations = tasks.filter((t) => t.kind === 'register').length;
  const sessions = registrations ? await signUpPlayers(env, new URL(env.NASMA_PARSE_URL), Math.min(20, registrations)) : [];

  const start = Date.now();
  let fault = Promise.resolve();
  const runFault = () => {
    if (!o.fault) return;
    console.log(`load-test: ${((Date.now() - start) / 1000).toFixed(1)} s in: ${o.fault}`);
    fault = new Promise((resolve) => spawn('sh', ['-c', o.fault], { stdio: 'inherit' }).on('exit', (code) => {
      console.log(`load-test: ${((Date.now() - start) / 1000).toFixed(1)} s in: the fault's command ended (${code})`);
      resolve();
    }));
  };
  let result;
  if (o.workers === 1) {
    result = await runTasks(env, tasks, o.inFlight, saveIds, sessions, runFault);
  } else {
    const parts = await Promise.all(Array.from(
        { length: o.workers }, (_, w) => new Promise((resolve, reject) => {
                                 const child = fork(__filename, [], { env: {...process.env, NASMA_LOAD_WORKER: '1' } });
                                 child.on('message', (m) => (m === 'third' ? runFault() : resolve(m)));
                                 child.once('exit', (code) => code && reject(new Error(`worker exited with ${code}`)));
                                 child.send({
                                   env,
                                   tasks: tasks.filter((_, i) => i % o.workers === w),
                                   inFlight: Math.max(1, Math.round(o.inFlight / o.workers)),
                                   saveIds,
                                   sessions,
                                   first: w === 0
                                 });
                               })));
    result = merge(parts);
  }
  const seconds = (result.to - result.from) / 1000;
  await fault;
  const checked = await check(env, run, tasks, result, saveIds);
  const figures = report(o, result, seconds, checked, new URL(env.NASMA_PARSE_URL).origin);
  if (o.json) fs.writeFileSync(o.json, JSON.stringify(figures, null, 1));
  process.exit(result.failures.length || checked.problems.length ? 1 : 0);
}

main().catch((e) => {
  console.error(`load-test: ${e.message}`);
  process.exit(1);
});
