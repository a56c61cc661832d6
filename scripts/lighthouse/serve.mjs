// Serves a built site (site-server.mjs) and prints its address; ends on SIGTERM or SIGINT.
//
//   node serve.mjs build-web/site
import { serveSite } from './site-server.mjs';

if (process.argv.length !== 3) {
  console.error('usage: node serve.mjs SITE_DIR');
  process.exit(2);
}
const site = await serveSite(process.argv[2]);
console.log(site.url);
for (const signal of ['SIGTERM', 'SIGINT']) process.on(signal, () => site.close().then(() => process.exit(0)));
