// Cloud Code: the player's account (anonymous sign-up only), the saved progress with its
// revision check, the recovery code and the deletion of an account with everything of it.
// Every class these functions touch is closed to the game's keys; the functions act with the
// master key on the records of the session's own user only.
'use strict';
// The prize draw's purge and draw jobs are in a file of their own.
require('./purge.js');
const crypto = require('crypto');
const Config = require('parse-server/lib/Config');
const RestWrite = require('parse-server/lib/RestWrite');

// Letters and digits that cannot be taken for one another: no 0/O, 1/I/L.
const ALPHABET = '23456789ABCDEFGHJKMNPQRSTUVWXYZ';
const LOOKUP_LENGTH = 6;
const SECRET_LENGTH = 18; // 18 × log2(31) ≈ 89 bits
const CODE_LENGTH = LOOKUP_LENGTH + SECRET_LENGTH;
const MAX_DATA_BYTES = 512 * 1024;

function forbidden(message) {
  return new Parse.Error(Parse.Error.OPERATION_FORBIDDEN, message);
}

function randomCode(length) {
  let out = '';
  while (out.length < length) {
    // Rejection sampling keeps every letter equally likely.
    for (const b of crypto.randomBytes(length * 2)) {
      if (b < 248 && out.length < length) out += ALPHABET[b % ALPHABET.length];
    }
  }
  return out;
}

function hashSecret(secret, salt) {
  return crypto.scryptSync(secret, salt, 32).toString('hex');
}

function db() {
  return Config.get(Parse.applicationId).database;
}

function sql() {
  return db().adapter._client;
}

function ownerAcl(user) {
  const acl = new Parse.ACL();
  acl.setReadAccess(user.id, true);
  acl.setWriteAccess(user.id, true);
  return acl;
}

// One by one: this Parse Server's batch route does not match its object paths.
async function destroyEach(objects) {
  for (const o of objects) await o.destroy({ useMasterKey: true });
}

function needUser(req) {
  if (!req.user) throw new Parse.Error(Parse.Error.INVALID_SESSION_TOKEN, 'a session is needed');
  return req.user;
}

// Only anonymous accounts are made by the game's keys; no one but the master key changes one.
Parse.Cloud.beforeSave(Parse.User, (req) => {
  if (req.master) return;
  if (req.original) throw forbidden('accounts are not changed by the game');
  const authData = req.object.get('authData');
  const providers = authData && typeof authData === 'object' ? Object.keys(authData) : [];
  if (providers.length !== 1 || providers[0] !== 'anonymous') throw forbidden('anonymous sign-up only');
  for (const field of ['password', 'email']) {
    if (req.object.get(field) !== undefined) throw forbidden('anonymous sign-up only');
  }
});

// A prize registration belongs to the account that sends it: the session's user alone may read
// and change it, and its subscriber code is stored once.
Parse.Cloud.beforeSave('Prize2', (req) => {
  if (req.master) return;
  const user = needUser(req);
  if (!req.original) {
    req.object.setACL(ownerAcl(user));
  } else if (req.object.dirty('ACL')) {
    throw forbidden('the owner stays the owner');
  }
});

async function progressOf(user) {
  const q = new Parse.Query('Progress');
  q.equalTo('owner', user);
  return q.first({ useMasterKey: true });
}

Parse.Cloud.define('progressLoad', async (req) => {
  const user = needUser(req);
  const p = await progressOf(user);
  if (!p) return { revision: 0, data: null };
  return { revision: p.get('revision'), data: p.get('data') };
});

// Saves what was made from revision N. The check and the write are one UPDATE … WHERE
// revision = N: of two saves of the same revision only one finds the row. A save that lost
// gets the current revision back and must fetch, merge and save again.
Parse.Cloud.define('progressSave', async (req) => {
  const user = needUser(req);
  const { revision, data } = req.params;
  if (!Number.isInteger(revision) || revision < 0) throw new Parse.Error(Parse.Error.INVALID_VALUE, 'revision');
  if (!data || typeof data !== 'object' || Array.isArray(data))
    throw new Parse.Error(Parse.Error.INVALID_VALUE, 'data');
  if (Buffer.byteLength(JSON.stringify(data)) > MAX_DATA_BYTES)
    throw new Parse.Error(Parse.Error.INVALID_VALUE, 'data too large');
  if (revision === 0) {
    const p = new Parse.Object('Progress');
    p.set({ owner: user, data, revision: 1 });
    p.setACL(ownerAcl(user));
    try {
      await p.save(null, { useMasterKey: true });
      return { saved: true, revision: 1 };
    } catch (e) {
      // The owner is unique: another first save came in before this one.
      if (e.code !== Parse.Error.DUPLICATE_VALUE) throw e;
    }
  } else {
    const row = await sql().oneOrNone(
      'UPDATE "Progress" SET "data" = $1::jsonb, "revision" = "revision" + 1, "updatedAt" = now() ' +
        'WHERE "owner" = $2 AND "revision" = $3 RETURNING "revision"',
      [JSON.stringify(data), user.id, revision]);
    if (row) return { saved: true, revision: Number(row.revision) };
  }
  const current = await progressOf(user);
  return { saved: false, revision: current ? current.get('revision') : 0 };
});

// A new recovery code for the account; the one before stops working. The server keeps the
// lookup id and a salted hash of the secret, so the code is shown to the player and nowhere else.
Parse.Cloud.define('recoveryCreate', async (req) => {
  const user = needUser(req);
  const old = new Parse.Query('Recovery');
  old.equalTo('owner', user);
  await destroyEach(await old.find({ useMasterKey: true }));
  for (let tries = 0; tries < 5; ++tries) {
    const lookup = randomCode(LOOKUP_LENGTH);
    const secret = randomCode(SECRET_LENGTH);
    const salt = crypto.randomBytes(16).toString('hex');
    const r = new Parse.Object('Recovery');
    r.set({ owner: user, lookup, salt, hash: hashSecret(secret, salt) });
    r.setACL(new Parse.ACL());
    try {
      await r.save(null, { useMasterKey: true });
      return { code: lookup + secret };
    } catch (e) {
      if (e.code !== Parse.Error.DUPLICATE_VALUE) throw e; // a lookup id taken: draw again
    }
  }
  throw new Parse.Error(Parse.Error.INTERNAL_SERVER_ERROR, 'no free lookup id');
});

function normalisedCode(code) {
  if (typeof code !== 'string' || code.length > 64) return null;
  const c = code.toUpperCase().replace(/[\s-]/g, '');
  if (c.length !== CODE_LENGTH) return null;
  for (const ch of c) if (!ALPHABET.includes(ch)) return null;
  return c;
}

// A right code answers a new session of its account; a wrong one answers the same refusal
// whatever was wrong, after the same work. The route is rate-limited (index.js).
Parse.Cloud.define('recoveryRestore', async (req) => {
  const code = normalisedCode(req.params.code);
  const refused = () => new Parse.Error(Parse.Error.OBJECT_NOT_FOUND, 'no account with this code');
  const lookup = code ? code.slice(0, LOOKUP_LENGTH) : '';
  const secret = code ? code.slice(LOOKUP_LENGTH) : '';
  const q = new Parse.Query('Recovery');
  q.equalTo('lookup', lookup);
  const r = code ? await q.first({ useMasterKey: true }) : undefined;
  const salt = r ? r.get('salt') : '00';
  const want = Buffer.from(r ? r.get('hash') : hashSecret('', salt), 'hex');
  const got = Buffer.from(hashSecret(secret, salt), 'hex');
  if (!r || want.length !== got.length || !crypto.timingSafeEqual(want, got)) throw refused();
  const owner = r.get('owner');
  const { sessionData, createSession } = RestWrite.createSession(Config.get(Parse.applicationId), {
    userId: owner.id,
    createdWith: { action: 'login', authProvider: 'recovery' },
    installationId: req.installationId,
  });
  await createSession();
  return { objectId: owner.id, sessionToken: sessionData.sessionToken };
});

// Deletes the account and everything of it: progress, prize registrations, recovery code,
// installations and sessions, then the user.
Parse.Cloud.define('accountDelete', async (req) => {
  const user = needUser(req);
  const all = { useMasterKey: true };
  for (const className of ['Progress', 'Recovery']) {
    const q = new Parse.Query(className);
    q.equalTo('owner', user);
    await destroyEach(await q.find(all));
  }
  // Registrations carry no owner field: their ACL names the account.
  await sql().none('DELETE FROM "Prize2" WHERE $1 = ANY("_wperm")', [user.id]);
  if (req.installationId) {
    const q = new Parse.Query(Parse.Installation);
    q.equalTo('installationId', req.installationId);
    await destroyEach(await q.find(all));
  }
  const sessions = new Parse.Query(Parse.Session);
  sessions.equalTo('user', user);
  await destroyEach(await sessions.find(all));
  await user.destroy(all);
  return { deleted: true };
});

// Unique columns the checks above rely on; made at every start, kept when they are there.
async function ensureIndexes() {
  const wanted = [['Progress', 'owner'], ['Recovery', 'lookup'], ['Prize2', 'ID']];
  for (const [className, field] of wanted) {
    try {
      await sql().none('CREATE UNIQUE INDEX IF NOT EXISTS $1:name ON $2:name ($3:name)',
        [`nasma_unique_${className}_${field}`, className, field]);
    } catch (e) {
      console.error(`backend: no unique index on ${className}.${field}: ${e.message}`);
    }
  }
}

module.exports = { ALPHABET, CODE_LENGTH, normalisedCode, ensureIndexes };
