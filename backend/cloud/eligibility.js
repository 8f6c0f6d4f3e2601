// How many stars an account's own saved progress holds, for the prize record to be checked
// against. Saved progress lives in class Progress, one record per account with the account in
// `user`; until that class exists (or for a request without an account) there is nothing to
// check against and the answer is null.
'use strict';

// The stars of a Progress record: `stars` as a total, or per level as a map or a list.
function starsOf(progress) {
  const s = progress.get('stars');
  if (Number.isFinite(s)) return s;
  const levels = s && typeof s === 'object' ? Object.values(s) : [];
  return levels.reduce((sum, n) => sum + (Number.isInteger(n) && n > 0 && n <= 3 ? n : 0), 0);
}

async function savedStars(user) {
  if (!user) return null;
  try {
    await new Parse.Schema('Progress').get({ useMasterKey: true });
  } catch (_) {
    return null;  // no such class yet
  }
  const progress = await new Parse.Query('Progress').equalTo('user', user).first({ useMasterKey: true });
  return progress ? starsOf(progress) : 0;
}

module.exports = {
  savedStars,
  starsOf
};
