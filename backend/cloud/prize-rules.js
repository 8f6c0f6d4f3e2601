// The prize record's rules, as the game checks them before sending: shared by the server's
// Cloud Code and the operator's draw, so that both refuse the same records.
'use strict';

const SEASON_STARS = 90;     // three on each of thirty days
const FIELD_MAX_CHARS = 40;  // the game's text fields take no more
const ID_MAX_BYTES = 64;     // the game's codes are 11 or 12; longer is not one of ours

// [field, the most UTF-8 bytes the game refuses as too short, whether it may be left empty]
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

module.exports = {
  problem,
  SEASON_STARS
};
