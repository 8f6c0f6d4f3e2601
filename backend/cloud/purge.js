// Registrations of the prize draw are kept only for the draw: the job purgePrizeRegistrations
// deletes every one last sent more than prizeRetentionDays ago (the config object's value, the
// same the game shows the player; 60 without one). scripts/backend.sh purge runs it, and so does
// scripts/backend.sh draw once scripts/prize-draw.js has drawn. It takes the master key only, as
// every job does.
'use strict';

const DEFAULT_DAYS = 60;
const BATCH = 500;

async function retentionDays() {
  const config = await Parse.Config.get({ useMasterKey: true });
  const days = Number(config.get('prizeRetentionDays'));
  return Number.isFinite(days) && days >= 1 ? Math.floor(days) : DEFAULT_DAYS;
}

// `now` (an ISO date) stands in for the present, so that a test can age a registration without
// waiting; it defaults to the server's clock.
function presentOf(params) {
  if (params && typeof params.now === 'string') {
    const t = Date.parse(params.now);
    if (Number.isFinite(t)) return new Date(t);
    throw new Error(`now is no date: ${params.now}`);
  }
  return new Date();
}

async function purge(params) {
  const days = await retentionDays();
  const cutoff = new Date(presentOf(params).getTime() - days * 24 * 3600 * 1000);
  let deleted = 0;
  for (;;) {
    const q = new Parse.Query('Prize2');
    q.lessThan('updatedAt', cutoff);
    q.limit(BATCH);
    const old = await q.find({ useMasterKey: true });
    if (old.length === 0) break;
    // One by one: the batch route of this Parse Server fails behind express 5.
    await Promise.all(old.map((o) => o.destroy({ useMasterKey: true })));
    deleted += old.length;
  }
  return { deleted, days, cutoff: cutoff.toISOString() };
}

function summary(r) {
  return `deleted ${r.deleted} registrations last sent before ${r.cutoff} (${r.days} days)`;
}

Parse.Cloud.job('purgePrizeRegistrations', async (request) => {
  const r = await purge(request.params);
  request.message(summary(r));
  return summary(r);
});

module.exports = { purge };
