// Sends one call of each type of the batch API to the reference backend with
// the analytics library for Node.js, then waits until all are delivered.
// Usage: node analytics-node-client.cjs HOST PATH WRITE_KEY USER_ID
'use strict';
const { Analytics } = require('@segment/analytics-node');

const [host, path, writeKey, userId] = process.argv.slice(2);
const analytics = new Analytics({ writeKey, host, path, flushAt: 20, flushInterval: 200, maxRetries: 1 });
let failed = false;
analytics.on('error', (err) => {
  failed = true;
  console.error('analytics error:', err && (err.reason || err.message || err));
});

analytics.identify({ userId, traits: { board: 'Sunrise Board', grade: 'VI' } });
analytics.track({ userId, event: 'kriv_home_page_load', properties: { platform: 'Linux' } });
analytics.page({ userId, name: 'Home', category: 'Start', properties: { path: '/home' } });
analytics.screen({ userId, name: 'kriv_profile_page_load', properties: { from: 'home' } });
analytics.group({ userId, groupId: 'green-valley', traits: { name: 'Green Valley School' } });
analytics.alias({ userId, previousId: 'anonymous-' + userId });

analytics.closeAndFlush({ timeout: 10000 }).then(() => process.exit(failed ? 1 : 0), (err) => {
  console.error('analytics flush failed:', err);
  process.exit(1);
});
