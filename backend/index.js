// The game's backend: Parse Server on PostgreSQL, plus backend/static/ served read-only at /static/.
// Started by scripts/backend.sh, which passes everything through the environment:
//   NASMA_BACKEND_DIR     run folder: logs go there, and the port file once the server is ready
//   NASMA_DATABASE_URI    postgres://… of the run's database
//   NASMA_PARSE_APP_ID, NASMA_PARSE_REST_KEY, NASMA_PARSE_MASTER_KEY
// It listens on 127.0.0.1 on a port the OS picks and writes that port to parse.port only after the
// schema is in place, so whoever waits for the file finds a server that is ready.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const express = require('express');
const { ParseServer } = require('parse-server');

function need(name) {
  const v = process.env[name];
  if (!v) {
    console.error(`backend: ${name} is not set`);
    process.exit(2);
  }
  return v;
}

const runDir = need('NASMA_BACKEND_DIR');
const appId = need('NASMA_PARSE_APP_ID');
const restKey = need('NASMA_PARSE_REST_KEY');
const masterKey = need('NASMA_PARSE_MASTER_KEY');
const databaseURI = need('NASMA_DATABASE_URI');
const staticDir = path.join(__dirname, 'static');
const schema = JSON.parse(fs.readFileSync(path.join(__dirname, 'schema.json'), 'utf8'));

function writeAtomically(file, text) {
  const tmp = `${file}.tmp${process.pid}`;
  fs.writeFileSync(tmp, text, { mode: 0o600 });
  fs.renameSync(tmp, file);
}

async function call(base, method, route, body) {
  const res = await fetch(base + route, {
    method,
    headers: {
      'X-Parse-Application-Id': appId,
      'X-Parse-Master-Key': masterKey,
      'Content-Type': 'application/json',
    },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await res.text();
  let json = null;
  try { json = JSON.parse(text); } catch (_) { /* reported below */ }
  return { status: res.status, json, text };
}

// Makes each class of schema.json, adds the fields it lacks and sets its permissions. A field that
// exists with another type is left as it is and reported: changing it would drop its data.
async function applySchema(base) {
  for (const [className, want] of Object.entries(schema.classes)) {
    const have = await call(base, 'GET', `schemas/${className}`);
    if (have.status !== 200) {
      const made = await call(base, 'POST', `schemas/${className}`, {
        className, fields: want.fields, classLevelPermissions: want.classLevelPermissions,
      });
      if (made.status !== 200 && made.status !== 201) throw new Error(`schema ${className}: ${made.text}`);
      continue;
    }
    const fields = {};
    for (const [name, def] of Object.entries(want.fields)) {
      const current = have.json.fields && have.json.fields[name];
      if (!current) fields[name] = def;
      else if (current.type !== def.type)
        console.error(`backend: ${className}.${name} is ${current.type}, expected ${def.type}; left as it is`);
    }
    const updated = await call(base, 'PUT', `schemas/${className}`, {
      className, fields, classLevelPermissions: want.classLevelPermissions,
    });
    if (updated.status !== 200) throw new Error(`schema ${className}: ${updated.text}`);
  }
}

// Parse Server's router answers 500 to a batch it cannot run (a GET inside, a request with no
// method): the client's mistake, so 400 here before the batch reaches it. Parse's own body reader
// takes the body already read.
const BATCH_METHODS = new Set(['POST', 'PUT', 'DELETE']);
function checkBatch(req, res, next) {
    const requests = req.body && req.body.requests;
    const why = !Array.isArray(requests)                                      ? 'requests must be a list' :
        requests.some((r) => !r || typeof r !== 'object' || Array.isArray(r)) ? 'each request must be an object' :
        requests.some((r) => typeof r.path !== 'string')                      ? 'each request needs a path' :
        requests.some((r) => !BATCH_METHODS.has(r.method)) ? 'a batch runs POST, PUT and DELETE only' :
                                                             '';
    if (!why) return next();
    res.status(400).json({code: 107, error: why});
}

// A body that is no JSON is the client's mistake too, answered as Parse answers one.
function badJson(err, req, res, next) {
    if (err && err.type === 'entity.parse.failed') return res.status(400).json({code: 107, error: 'invalid JSON'});
    if (err && err.type === 'entity.too.large') return res.status(413).json({code: 130, error: 'request too large'});
    next(err);
}

async function main() {
  const app = express();
  app.disable('x-powered-by');
  // Read-only: express.static answers GET and HEAD only; anything else falls through to a 404.
  app.use('/static', express.static(staticDir, { index: false, dotfiles: 'ignore', redirect: false }));

  const server = http.createServer(app);
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  const port = server.address().port;
  const serverURL = `http://127.0.0.1:${port}/parse/`;

  const parse = new ParseServer({
    appId,
    masterKey,
    restAPIKey: restKey,
    databaseURI,
    serverURL,
    masterKeyIps: ['127.0.0.1', '::1'],
    allowClientClassCreation: false,
    enableInsecureAuthAdapters: false,
    databaseOptions: { allowPublicExplain: false },
    pages: { enableRouter: true },
    enforcePrivateUsers: true,
    fileUpload: { enableForPublic: false, enableForAnonymousUser: false, enableForAuthenticatedUser: false },
    logsFolder: path.join(runDir, 'parse-logs'),
    mountPlayground: false,
    verbose: false,
  });
  await parse.start();
  app.post('/parse/batch', express.json({type: '*/*', limit: '20mb'}), checkBatch);
  app.use('/parse', parse.app);
  app.use(badJson);
  await applySchema(serverURL);

  writeAtomically(path.join(runDir, 'parse.port'), `${port}\n`);
  console.log(`backend: Parse Server ready on ${serverURL}`);

  const stop = async () => {
    server.close();
    try { await parse.handleShutdown(); } catch (_) { /* exiting anyway */ }
    process.exit(0);
  };
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
}

main().catch((e) => {
  console.error('backend: start failed:', e && e.stack ? e.stack : e);
  process.exit(1);
});
