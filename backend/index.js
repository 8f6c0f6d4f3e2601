// The game's backend: Parse Server on PostgreSQL, plus backend/static/ served read-only at /static/.
// Started by scripts/backend.sh, which passes everything through the environment:
//   NASMA_BACKEND_DIR     run folder: logs go there, and the port file once the server is ready
//   NASMA_DATABASE_URI    postgres://… of the run's database
//   NASMA_PARSE_APP_ID, NASMA_PARSE_REST_KEY, NASMA_PARSE_MASTER_KEY
//   NASMA_PARSE_INSTANCE  in a cluster, this process's number: its port file is parse-N.port
//   NASMA_SCHEMA          "apply" (default): make the schema, then serve; "only": make it and exit;
//                         "skip": serve without touching it (a cluster's processes, made once before)
//   NASMA_REDIS_URL       the rate limits' shared counters (a cluster); without it, per process
//   NASMA_WRITE_LIMIT     writes a minute per address on the write routes (default 120)
//   NASMA_TRUST_PROXY     whom to take X-Forwarded-For from (Express's "trust proxy"; default loopback)
// Besides Parse it answers Firebase Remote Config's REST fetch (POST
// /firebase/v1/projects/PROJECT/namespaces/firebase:fetch) from the same config values, so an iOS
// profile, which asks only Firebase, reads what the Parse source serves.
// It listens on 127.0.0.1 on a port the OS picks and writes that port to parse.port only after the
// schema is in place, so whoever waits for the file finds a server that is ready.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const express = require('express');
const { ParseServer } = require('parse-server');
const Config = require('parse-server/lib/Config');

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
const instance = process.env.NASMA_PARSE_INSTANCE || '';
const schemaMode = process.env.NASMA_SCHEMA || 'apply';
if (!['apply', 'only', 'skip'].includes(schemaMode)) {
  console.error(`backend: NASMA_SCHEMA must be apply, only or skip, not ${schemaMode}`);
  process.exit(2);
}
const writeLimit = Number(process.env.NASMA_WRITE_LIMIT || 120);
if (!Number.isInteger(writeLimit) || writeLimit < 1) {
  console.error('backend: NASMA_WRITE_LIMIT must be a whole number above 0');
  process.exit(2);
}
const redisUrl = process.env.NASMA_REDIS_URL || undefined;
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
  // Unique fields make a create that is sent twice (its answer lost, then retried) fail with
  // DUPLICATE_VALUE instead of storing it twice. Records already doubled keep the index away.
  const adapter = Config.get(appId).database.adapter;
  for (const [className, want] of Object.entries(schema.classes)) {
    for (const fields of want.unique || []) {
      try {
        await adapter.ensureUniqueness(className, { fields: want.fields }, fields.slice());
      } catch (e) {
        console.error(`backend: ${className} (${fields.join(', ')}) not made unique: ${e.message}`);
      }
    }
  }
}

// Per address, on every route that writes. Parse skips requests from 127.0.0.1 unless they count
// as internal ones too, and on this machine every player comes from there.
function rateLimits() {
  const write = ['POST', 'PUT', 'DELETE'];
  return ['/classes/*', '/installations', '/installations/*', '/users', '/users/*', '/functions/*', '/batch'].map((requestPath) => ({
    requestPath, requestMethods: write, requestTimeWindow: 60 * 1000, requestCount: writeLimit,
    includeInternalRequests: true, redisUrl, zone: 'ip',
  })).concat([{
    // A recovery code is guessed at no faster than this from one address (counted per process: its
    // counter kept apart from the write limit's shared one).
    requestPath: '/functions/recoveryRestore', requestTimeWindow: 60 * 1000, requestCount: 10,
    errorResponseMessage: 'too many tries, wait a minute',
  }]);
}

// Firebase's entries are texts; the game reads each text as JSON, so every value goes as its JSON
// text (a string too: "\"8 February 2027 00:00:01\"").
function fetchAnswer(params) {
  const entries = {};
  for (const [k, v] of Object.entries(params || {})) entries[k] = JSON.stringify(v);
  if (Object.keys(entries).length === 0) return { state: 'EMPTY_CONFIG' };
  return { entries, state: 'UPDATE' };
}

function firebaseFetch(serverURL) {
  return async (req, res) => {
    const body = req.body;
    // The SDK always names its instance and app; a request without them is not a fetch.
    if (!body || typeof body !== 'object' || typeof body.appInstanceId !== 'string' || !body.appInstanceId ||
        typeof body.appId !== 'string' || !body.appId) {
      res.status(400).json({ error: { code: 400, message: 'appInstanceId and appId are required', status: 'INVALID_ARGUMENT' } });
      return;
    }
    try {
      const config = await call(serverURL, 'GET', 'config');
      if (config.status !== 200 || !config.json) throw new Error(`config answered ${config.status}`);
      res.json(fetchAnswer(config.json.params));
    } catch (e) {
      console.error('backend: firebase fetch:', e.message);
      res.status(503).json({ error: { code: 503, message: 'config unavailable', status: 'UNAVAILABLE' } });
    }
  };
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
  // Addresses come from the balancer in front (X-Forwarded-For) when it is on this machine. Parse
  // Server applies its own option only to an app it starts itself: this one is set here.
  const trustProxy = process.env.NASMA_TRUST_PROXY || 'loopback';
  app.set('trust proxy', trustProxy);
  // Read-only: express.static answers GET and HEAD only; anything else falls through to a 404.
  app.use('/static', express.static(staticDir, { index: false, dotfiles: 'ignore', redirect: false }));

  const server = http.createServer(app);
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  const port = server.address().port;
  const serverURL = `http://127.0.0.1:${port}/parse/`;

  app.post(/^\/firebase\/v1\/projects\/[A-Za-z0-9_-]+\/namespaces\/firebase:fetch$/,
    express.json({ limit: '64kb' }), firebaseFetch(serverURL));

  const parse = new ParseServer({
    appId,
    masterKey,
    restAPIKey: restKey,
    databaseURI,
    serverURL,
    masterKeyIps: ['127.0.0.1', '::1'],
    allowClientClassCreation: false,
    enableInsecureAuthAdapters: false,
    // Schema hooks would LISTEN on a connection of their own, which a pooler in transaction mode
    // cannot give; the processes of a cluster reread the schema after a short while instead.
    databaseOptions: { allowPublicExplain: false, enableSchemaHooks: false, schemaCacheTtl: 5 },
    cloud: path.join(__dirname, 'cloud', 'main.js'),
    // Cloud Code reaches the server over HTTP: the in-process route matcher fails on its queries.
    directAccess: false,
    trustProxy,
    rateLimit: rateLimits(),
    pages: { enableRouter: true },
    enforcePrivateUsers: true,
    fileUpload: { enableForPublic: false, enableForAnonymousUser: false, enableForAuthenticatedUser: false },
    logsFolder: path.join(runDir, 'parse-logs'),
    mountPlayground: false,
    verbose: false,
  });
  await parse.start();
  parse.app.set('trust proxy', trustProxy);
  app.post('/parse/batch', express.json({type: '*/*', limit: '20mb'}), checkBatch);
  app.use('/parse', parse.app);
  app.use(badJson);
  if (schemaMode !== 'skip') {
    await applySchema(serverURL);
    await require('./cloud/account.js').ensureIndexes();
  }
  if (schemaMode === 'only') {
    console.log('backend: schema in place');
    process.exit(0);
  }

  writeAtomically(path.join(runDir, instance ? `parse-${instance}.port` : 'parse.port'), `${port}\n`);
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
