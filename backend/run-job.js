// Runs a Cloud Code job with the master key and waits for its end (scripts/backend.sh purge, draw):
//   node run-job.js JOB [PARAMS_JSON]
// Prints the job's message; exit 0 when it succeeded, 1 when it failed or did not end in time.
'use strict';

const { readEnvFile: readEnv } = require('./env-file');

async function main() {
  const [job, paramsText] = process.argv.slice(2);
  if (!job || !/^[A-Za-z]+$/.test(job)) throw new Error('usage: run-job.js JOB [PARAMS_JSON]');
  const params = paramsText ? JSON.parse(paramsText) : {};
  const env = readEnv(process.env.NASMA_BACKEND_ENV);
  const headers = {
    'X-Parse-Application-Id': env.NASMA_PARSE_APP_ID,
    'X-Parse-Master-Key': env.NASMA_PARSE_MASTER_KEY,
    'Content-Type': 'application/json',
  };
  const started = await fetch(`${env.NASMA_PARSE_URL}jobs/${job}`, {
    method: 'POST', headers, body: JSON.stringify(params),
  });
  const id = started.headers.get('x-parse-job-status-id');
  if (started.status !== 200 || !id) throw new Error(`job ${job} did not start: ${started.status} ${await started.text()}`);
  const waitMs = Number(process.env.NASMA_JOB_WAIT_MS) || 120000;
  for (const until = Date.now() + waitMs; Date.now() < until;) {
    const res = await fetch(`${env.NASMA_PARSE_URL}classes/_JobStatus/${id}`, { headers });
    const status = await res.json();
    if (status.status === 'succeeded') {
      console.log(`backend: ${job}: ${status.message || 'done'}`);
      return;
    }
    if (status.status === 'failed') throw new Error(`job ${job} failed: ${status.message}`);
    await new Promise((r) => setTimeout(r, 200));
  }
  throw new Error(`job ${job} did not end in ${waitMs} ms`);
}

main().catch((e) => {
  console.error(`backend: ${e.message}`);
  process.exit(1);
});
