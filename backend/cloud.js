// The server's Cloud Code: each part in a file of its own.
'use strict';
require('./purge.js');
