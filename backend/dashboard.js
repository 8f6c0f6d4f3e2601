// Parse Dashboard for the operator on 127.0.0.1: the classes (Prize2 among them) and the config
// of one run's backend, the config editable there. Started by `scripts/backend.sh dashboard`:
//   NASMA_BACKEND_DIR   run folder: its env file gives the server and the keys; the operator's
//                       login is in dashboard-login (mode 600); the port goes to dashboard.port
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const path = require('path');
const express = require('express');
const bcrypt = require('bcryptjs');
const ParseDashboard = require('parse-dashboard');
const { readEnvFile: values } = require('./env-file');

const dir = process.env.NASMA_BACKEND_DIR;
if (!dir) {
  console.error('dashboard: NASMA_BACKEND_DIR is not set');
  process.exit(2);
}
const env = values(path.join(dir, 'env'));
const login = values(path.join(dir, 'dashboard-login'));
if (!env.NASMA_PARSE_URL || !login.USER || !login.PASSWORD) {
  console.error('dashboard: the env file or dashboard-login is incomplete');
  process.exit(2);
}

const dashboard = new ParseDashboard(
    {
      apps: [{
        serverURL: env.NASMA_PARSE_URL.replace(/\/$/, ''),
        appId: env.NASMA_PARSE_APP_ID,
        masterKey: env.NASMA_PARSE_MASTER_KEY,
        appName: 'Nasma'
      }],
      // Only the hash stays in the process; the password itself is read from the file and dropped.
      users: [{ user: login.USER, pass: bcrypt.hashSync(login.PASSWORD, 10) }],
      useEncryptedPasswords: true,
      trustProxy: false,
    },
    { allowInsecureHTTP: false, cookieSessionSecret: crypto.randomBytes(32).toString('hex') });

const app = express();
app.disable('x-powered-by');
app.use('/dashboard', dashboard);
const server = http.createServer(app);
server.listen(0, '127.0.0.1', () => {
  const port = server.address().port;
  const tmp = path.join(dir, `dashboard.port.tmp${process.pid}`);
  fs.writeFileSync(tmp, `${port}\n`, { mode: 0o600 });
  fs.renameSync(tmp, path.join(dir, 'dashboard.port'));
  console.log(`dashboard: on http://127.0.0.1:${port}/dashboard/`);
});
process.on('SIGTERM', () => server.close(() => process.exit(0)));
