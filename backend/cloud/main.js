// Cloud Code: each file below registers the rules of one class, so that they stay apart.
'use strict';
require('./account');
require('./prize');
