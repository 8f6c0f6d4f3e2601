// Sets the Parse config object to the values of a seed file (scripts/backend.sh seed).
// String values may hold ${STATIC_URL} (the run's static URL) and ${RAMADAN_START} (computed by
// nasma-tool ramadan-start); they are replaced inside the decoded values, so no value can change
// the JSON around it. Keys on the server that the file lacks are removed: the config is the file.
'use strict';
const fs = require('fs');

const readEnv = require('./env-file.js');

function fill(value, vars) {
  if (typeof value === 'string') {
    return value.replace(/\$\{([A-Z_]+)\}/g, (_, name) => {
      if (!(name in vars)) throw new Error(`unknown placeholder \${${name}}`);
      return vars[name];
    });
  }
  if (Array.isArray(value)) return value.map((v) => fill(v, vars));
  if (value && typeof value === 'object') {
    const out = {};
    for (const [k, v] of Object.entries(value)) out[k] = fill(v, vars);
    return out;
  }
  return value;
}

async function main() {
  const env = readEnv(process.env.NASMA_BACKEND_ENV);
  const ramadanStart = process.env.NASMA_SEED_RAMADAN_START;
  if (!ramadanStart) throw new Error('NASMA_SEED_RAMADAN_START is not set');
  const seed = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
  if (!seed || typeof seed !== 'object' || Array.isArray(seed)) throw new Error('the seed file must hold one object');
  const params = fill(seed, { STATIC_URL: env.NASMA_STATIC_URL, RAMADAN_START: ramadanStart });

  const headers = {
    'X-Parse-Application-Id': env.NASMA_PARSE_APP_ID,
    'X-Parse-Master-Key': env.NASMA_PARSE_MASTER_KEY,
    'Content-Type': 'application/json',
  };
  const url = `${env.NASMA_PARSE_URL}config`;
  const current = await (await fetch(url, { headers })).json();
  const body = { ...params };
  for (const key of Object.keys((current && current.params) || {})) {
    if (!(key in params)) body[key] = { __op: 'Delete' };
  }
  const res = await fetch(url, { method: 'PUT', headers, body: JSON.stringify({ params: body }) });
  const answer = await res.text();
  if (res.status !== 200) throw new Error(`PUT config answered ${res.status}: ${answer}`);
  console.log(`backend: config seeded with ${Object.keys(params).length} values; ramadanStart "${params.ramadanStart}"`);
}

main().catch((e) => {
  console.error(`backend: seed failed: ${e.message}`);
  process.exit(1);
});
