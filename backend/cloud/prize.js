// The prize record as the game checks it before sending, checked again here: a request made by
// hand is held to the same rules, and cannot claim more stars than the season has or than the
// account's own saved progress shows. A registration belongs to the account that sends it: the
// session's user alone may read and change it.
'use strict';
const { savedStars } = require('./eligibility');
const { problem } = require('./prize-rules');
const { needUser, ownerAcl, forbidden } = require('./account');

Parse.Cloud.beforeSave('Prize2', async (request) => {
  if (request.master) return;  // the operator's own corrections
  const user = needUser(request);
  if (!request.original) {
    request.object.setACL(ownerAcl(user));
  } else if (request.object.dirty('ACL')) {
    throw forbidden('the owner stays the owner');
  }
  const record = request.object.toJSON();
  const why = problem(record);
  if (why) throw new Parse.Error(Parse.Error.VALIDATION_ERROR, why);
  const saved = await savedStars(user);
  if (saved !== null && record.stars > saved)
    throw new Parse.Error(Parse.Error.VALIDATION_ERROR, 'stars are more than the saved progress holds');
});
