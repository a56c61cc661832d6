// Prints a line for each Lighthouse report in JSON (the four category scores, the layout shift,
// the paints, and the audits short of full marks), then the median of each figure over them.
//
//   node scores.mjs LABEL REPORT.json...
import { readFileSync } from 'node:fs';

const [label, ...paths] = process.argv.slice(2);
if (!paths.length) {
  console.error('usage: node scores.mjs LABEL REPORT.json...');
  process.exit(2);
}
const CATEGORIES = [['performance', 'performance'], ['accessibility', 'accessibility'],
                    ['best-practices', 'best practices'], ['seo', 'SEO']];
const TIMES = [['first-contentful-paint', 'FCP'], ['largest-contentful-paint', 'LCP'],
               ['total-blocking-time', 'TBT']];
const IGNORED = new Set(['informative', 'notApplicable', 'manual']);

const figures = paths.map((path) => {
  const report = JSON.parse(readFileSync(path, 'utf8'));
  if (report.runtimeError) throw new Error(`${path}: ${report.runtimeError.message}`);
  const shortOf = Object.values(report.audits)
    .filter((a) => a.score !== null && a.score < 1 && !IGNORED.has(a.scoreDisplayMode))
    .map((a) => a.id);
  return {
    scores: CATEGORIES.map(([id]) => Math.round(report.categories[id].score * 100)),
    cls: report.audits['cumulative-layout-shift'].numericValue,
    times: TIMES.map(([id]) => report.audits[id].numericValue),
    shortOf,
  };
});
const line = (name, { scores, cls, times, shortOf }) =>
  `${name}: ${CATEGORIES.map(([, title], i) => `${title} ${scores[i]}`).join(', ')}; ` +
  `CLS ${cls.toFixed(3)}, ${TIMES.map(([, title], i) => `${title} ${Math.round(times[i])} ms`).join(', ')}` +
  (shortOf?.length ? `; short of full marks: ${shortOf.join(', ')}` : '');
figures.forEach((f, i) => console.log(line(`${label} ${i + 1}`, f)));
if (figures.length > 1) {
  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  console.log(line(`${label} median of ${figures.length}`, {
    scores: CATEGORIES.map((_, i) => median(figures.map((f) => f.scores[i]))),
    cls: median(figures.map((f) => f.cls)),
    times: TIMES.map((_, i) => median(figures.map((f) => f.times[i]))),
  }));
}
