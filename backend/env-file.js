// The run folder's NAME=value files (env, keys, dashboard-login), read without a shell.
'use strict';
const fs = require('fs');

function readEnvFile(file) {
  const out = {};
  for (const line of fs.readFileSync(file, 'utf8').split('\n')) {
    const m = /^([A-Z_]+)=(.*)$/.exec(line);
    if (m) out[m[1]] = m[2];
  }
  return out;
}

// The env file of a backend on this machine; anything else is refused.
function readLocalEnv(file) {
  const env = readEnvFile(file);
  for (const name of ['NASMA_PARSE_URL', 'NASMA_STATIC_URL']) {
    if (!env[name]) continue;
    const host = new URL(env[name]).hostname;
    if (!['127.0.0.1', 'localhost', '[::1]'].includes(host)) throw new Error(`${host} is not this machine; refusing`);
  }
  return env;
}

module.exports = {
  readEnvFile,
  readLocalEnv
};
