// How many stars an account's own saved progress holds, for the prize record to be checked
// against. Saved progress is one Progress record per account (`owner`), its `data` holding each
// season's stores; the level_stars table maps a level to its 0-3 stars. Without a record there is
// nothing to check against and the answer is null.
'use strict';

function levelStarsSum(table) {
  if (!table || typeof table !== 'object') return 0;
  let sum = 0;
  for (const v of Object.values(table)) {
    const n = Number(v);
    if (Number.isInteger(n) && n > 0 && n <= 3) sum += n;
  }
  return sum;
}

// The most stars any one season of the record holds: a registration is for one season.
function starsOf(data) {
  const seasons = data && typeof data === 'object' && data.seasons && typeof data.seasons === 'object' ? data.seasons : {};
  let best = 0;
  for (const season of Object.values(seasons)) {
    if (season && typeof season === 'object') best = Math.max(best, levelStarsSum(season.level_stars));
  }
  return best;
}

async function savedStars(user) {
  if (!user) return null;
  const progress = await new Parse.Query('Progress').equalTo('owner', user).first({ useMasterKey: true });
  return progress ? starsOf(progress.get('data')) : null;
}

module.exports = {
  savedStars,
  starsOf
};
