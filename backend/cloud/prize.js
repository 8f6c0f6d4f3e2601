// The prize record as the game checks it before sending, checked again here: a request made by
// hand is held to the same rules, and cannot claim more stars than the season has or than the
// account's own saved progress shows.
'use strict';
const { savedStars } = require('./eligibility');

const SEASON_STARS = 90; // three on each of thirty days
const FIELD_MAX_CHARS = 40; // the game's text fields take no more
const ID_MAX_BYTES = 64; // the game's codes are 11 or 12; longer is not one of ours

// [field, fewest UTF-8 bytes + 1 (the game refuses this many or fewer), may be empty]
const TEXT_RULES = [
  ['name', 6, false],
  ['country', 2, false],
  ['email', 6, false],
  ['insta', 0, true],
];

// The first broken rule of a record, as a message, or null when it passes.
function problem(record) {
  for (const [field, atMostBytes, mayBeEmpty] of TEXT_RULES) {
    const v = record[field];
    if (v === undefined && mayBeEmpty) continue;
    if (typeof v !== 'string') return `${field} must be a text`;
    if (Buffer.byteLength(v, 'utf8') <= atMostBytes && !(mayBeEmpty && v === '')) return `${field} is too short`;
    if ([...v].length > FIELD_MAX_CHARS) return `${field} is longer than ${FIELD_MAX_CHARS} characters`;
  }
  if (typeof record.ID !== 'string' || record.ID === '' || Buffer.byteLength(record.ID, 'utf8') > ID_MAX_BYTES)
    return 'ID is not a subscriber code';
  const stars = record.stars;
  if (!Number.isInteger(stars) || stars < 0 || stars > SEASON_STARS)
    return `stars must be a whole number from 0 to ${SEASON_STARS}`;
  return null;
}

Parse.Cloud.beforeSave('Prize2', async (request) => {
  if (request.master) return; // the operator's own corrections
  const record = request.object.toJSON();
  const why = problem(record);
  if (why) throw new Parse.Error(Parse.Error.VALIDATION_ERROR, why);
  const saved = await savedStars(request.user);
  if (saved !== null && record.stars > saved)
    throw new Parse.Error(Parse.Error.VALIDATION_ERROR, 'stars are more than the saved progress holds');
});

module.exports = { problem, SEASON_STARS };
