// Cloud Code: each file below registers the rules of one class, so that they stay apart.
'use strict';
require('./account');
require('./prize');
// The prize draw's purge and draw jobs.
require('./purge');
