// Checks what the cluster adds in front of Parse:
// - the write limit per address is one count for all the processes: LIMIT writes from one address,
//   spread over the processes (straight to them, the address in X-Forwarded-For as nginx sets it),
//   all pass the limit, the next is refused, and another address still passes;
// - nginx's config cache: a second fetch is a hit, a wrong key is still refused after a right one
//   was cached, the master key's fetch is never served from the cache, and a changed config
//   reaches the game's fetch within the cache's life.
//
//   node backend/cluster-check.js RUN_DIR LIMIT
'use strict';
const fs = require('fs');
const path = require('path');
const { readLocalEnv } = require('./env-file');

const [dir, limitText] = process.argv.slice(2);
const limit = Number(limitText);
if (!dir || !Number.isInteger(limit) || limit < 1) {
  console.error('usage: node backend/cluster-check.js RUN_DIR LIMIT');
  process.exit(2);
}
const env = readLocalEnv(path.join(dir, 'env'));
const ports = fs.readdirSync(dir)
                  .filter((f) => /^parse-\d+\.port$/.test(f))
                  .map((f) => fs.readFileSync(path.join(dir, f), 'utf8').trim());
if (ports.length < 2) {
  console.error('cluster-check: needs a cluster of two processes or more');
  process.exit(2);
}

// A record the server refuses on its merits, so the check stores nothing.
async function write(port, address) {
  const res = await fetch(`http://127.0.0.1:${port}/parse/classes/Prize2`, {
    method: 'POST',
    headers: {
      'X-Parse-Application-Id': env.NASMA_PARSE_APP_ID,
      'X-Parse-REST-API-Key': env.NASMA_PARSE_REST_KEY,
      'Content-Type': 'application/json',
      'X-Forwarded-For': address
    },
    body: JSON.stringify({ ID: 'rate', stars: 1 }),
  });
  const text = await res.text();
  return /Too many requests/.test(text);
}

function config(key) {
  const headers = { 'X-Parse-Application-Id': env.NASMA_PARSE_APP_ID };
  if (key === 'master') headers['X-Parse-Master-Key'] = env.NASMA_PARSE_MASTER_KEY;
  else headers['X-Parse-REST-API-Key'] = key === 'wrong' ? `${env.NASMA_PARSE_REST_KEY}x` : env.NASMA_PARSE_REST_KEY;
  return fetch(new URL('config', env.NASMA_PARSE_URL), { headers })
      .then(async (res) => ({ status: res.status, cache: res.headers.get('x-cache'), body: await res.json() }));
}

async function cacheProblems() {
  const problems = [];
  await config('game');
  const hit = await config('game');
  if (hit.status !== 200 || hit.cache !== 'HIT') problems.push(`a second fetch: ${hit.status}, cache ${hit.cache}`);
  const wrong = await config('wrong');
  if (wrong.status !== 403) problems.push(`a wrong key after a cached right one: ${wrong.status}`);
  for (let i = 0; i < 2; i++) {
    const master = await config('master');
    if (master.cache === 'HIT' || master.cache === 'STALE') problems.push(`the master key's fetch came from the cache`);
  }
  const mark = `check-${Date.now()}`;
  const put = await fetch(new URL('config', env.NASMA_PARSE_URL), {
    method: 'PUT',
    headers: { 'X-Parse-Application-Id': env.NASMA_PARSE_APP_ID, 'X-Parse-Master-Key': env.NASMA_PARSE_MASTER_KEY,
               'Content-Type': 'application/json' },
    body: JSON.stringify({ params: { clusterCheck: mark } }),
  });
  if (put.status !== 200) problems.push(`changing the config: ${put.status}`);
  let seen = false;
  for (const end = Date.now() + 15000; !seen && Date.now() < end; await new Promise((r) => setTimeout(r, 250)))
    seen = (await config('game')).body.params.clusterCheck === mark;
  if (!seen) problems.push('a changed config did not reach the game within 15 s');
  return problems;
}

async function main() {
  const one = '192.0.2.10';
  let limited = 0;
  for (let i = 0; i < limit; i++)
    if (await write(ports[i % ports.length], one)) limited++;
  const over = await write(ports[limit % ports.length], one);
  const other = await write(ports[0], '192.0.2.11');
  console.log(`cluster-check: ${limit} writes from one address over ${ports.length} processes: ${limited} refused; ` +
              `the next ${over ? 'refused' : 'passed'}; another address ${other ? 'refused' : 'passed'}`);
  const problems = await cacheProblems();
  for (const p of problems) console.log(`cluster-check: ${p}`);
  console.log(`cluster-check: the config cache ${problems.length ? 'FAILED' : 'keeps its rules'}`);
  process.exit(limited === 0 && over && !other && !problems.length ? 0 : 1);
}
main().catch((e) => {
  console.error(`cluster-check: ${e.message}`);
  process.exit(1);
});
