// Prints one line of a Lighthouse report in JSON: the four category scores, the layout shift and
// the paints.
//
//   node scores.mjs LABEL REPORT.json
import { readFileSync } from 'node:fs';

const [label, path] = process.argv.slice(2);
const report = JSON.parse(readFileSync(path, 'utf8'));
const score = (id) => Math.round(report.categories[id].score * 100);
const audit = (id) => report.audits[id];
const ms = (id) => `${Math.round(audit(id).numericValue)} ms`;
const failing = Object.values(report.audits)
  .filter((a) => a.score !== null && a.score < 1 && a.scoreDisplayMode !== 'informative' &&
                 a.scoreDisplayMode !== 'notApplicable' && a.scoreDisplayMode !== 'manual')
  .map((a) => a.id);
console.log(`${label}: performance ${score('performance')}, accessibility ${score('accessibility')}, ` +
            `best practices ${score('best-practices')}, SEO ${score('seo')}; ` +
            `CLS ${audit('cumulative-layout-shift').numericValue.toFixed(3)}, FCP ${ms('first-contentful-paint')}, ` +
            `LCP ${ms('largest-contentful-paint')}, TBT ${ms('total-blocking-time')}` +
            (failing.length ? `; short of full marks: ${failing.join(', ')}` : ''));
