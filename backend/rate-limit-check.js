// Checks that the write limit per address is one count for the whole cluster: LIMIT writes from
// one address, spread over the processes (straight to them, the address in X-Forwarded-For as
// nginx sets it), all pass the limit, the next is refused, and another address still passes.
//
//   node backend/rate-limit-check.js RUN_DIR LIMIT
'use strict';
const fs = require('fs');
const path = require('path');
const { readLocalEnv } = require('./env-file');

const [dir, limitText] = process.argv.slice(2);
const limit = Number(limitText);
if (!dir || !Number.isInteger(limit) || limit < 1) {
  console.error('usage: node backend/rate-limit-check.js RUN_DIR LIMIT');
  process.exit(2);
}
const env = readLocalEnv(path.join(dir, 'env'));
const ports = fs.readdirSync(dir)
                  .filter((f) => /^parse-\d+\.port$/.test(f))
                  .map((f) => fs.readFileSync(path.join(dir, f), 'utf8').trim());
if (ports.length < 2) {
  console.error('rate-limit-check: needs a cluster of two processes or more');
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

async function main() {
  const one = '192.0.2.10';
  let limited = 0;
  for (let i = 0; i < limit; i++)
    if (await write(ports[i % ports.length], one)) limited++;
  const over = await write(ports[limit % ports.length], one);
  const other = await write(ports[0], '192.0.2.11');
  console.log(
      `rate-limit-check: ${limit} writes from one address over ${ports.length} processes: ${limited} refused; ` +
      `the next ${over ? 'refused' : 'passed'}; another address ${other ? 'refused' : 'passed'}`);
  process.exit(limited === 0 && over && !other ? 0 : 1);
}
main().catch((e) => {
  console.error(`rate-limit-check: ${e.message}`);
  process.exit(1);
});
