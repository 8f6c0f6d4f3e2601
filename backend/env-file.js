// Reads the run's env file (scripts/backend.sh writes it): NAME=VALUE lines into an object.
'use strict';
const fs = require('fs');

module.exports = function readEnv(file) {
  const out = {};
  for (const line of fs.readFileSync(file, 'utf8').split('\n')) {
    const m = /^([A-Z_]+)=(.*)$/.exec(line);
    if (m) out[m[1]] = m[2];
  }
  return out;
};
