// The HTML cookbook's figures of `make bench`: a cookbook of N recipes in
// the system's chromium, headless, through tests/browser's playwright-core.
//
//   node bench/cookbook_bench.mjs --build BUILD --data DIR [--count N] [--runs K]
//
// Generates DIR/recipes-N.ckz once (gen_recipes.py), writes the cookbook,
// and prints, as medians of K runs: its size beside the recipe file's; the
// time from opening to the first recipe painted (Element Timing of its
// heading); the time from a key to the search result painted, for each key
// of a few queries. The floor is the same page with the same data and no
// script: the book that the page shows to a browser without script. "Shown"
// is the first frame after the recipe's heading is in the document (the
// script's recipe view, or the floor's first article), timed from the
// start of the navigation.
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromiumPath } from '../tests/browser/chromium.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.dirname(here);
function option(name, fallback) {
  const i = process.argv.indexOf('--' + name);
  return i >= 0 ? process.argv[i + 1] : fallback;
}
const build = option('build', path.join(root, 'build'));
const data = option('data', path.join(build, 'bench-data'));
const count = Number(option('count', '20000'));
const runs = Number(option('runs', '5'));
const GOALS = { firstRecipe: 1000, key: 50, size: 1.5 };

function log(...parts) { console.error(...parts); }
const browserPath = chromiumPath();
const driver = path.join(root, 'tests', 'browser', 'node_modules', 'playwright-core', 'index.mjs');
if (!browserPath || !fs.existsSync(driver)) {
  console.log('cookbook: skipped (' + (browserPath ? 'cd tests/browser && npm ci' : 'apt-get install chromium') + ')');
  process.exit(0);
}
const { chromium } = await import(pathToFileURL(driver).href);

fs.mkdirSync(data, { recursive: true });
const recipes = path.join(data, `recipes-${count}.ckz`);
if (!fs.existsSync(recipes) || fs.statSync(recipes).size === 0) {
  log(`generating ${count} recipes into ${recipes}`);
  execFileSync('python3', [path.join(here, 'gen_recipes.py'), String(count), recipes + '.part'], { stdio: 'ignore' });
  fs.renameSync(recipes + '.part', recipes);
}
const book = path.join(data, `cookbook-${count}.html`);
const converted = spawnSync(path.join(build, 'dist', 'cookorum-convert'), [recipes, '-o', book], { encoding: 'utf8' });
if (converted.status !== 0 && converted.status !== 1) {
  console.error(converted.stderr);
  process.exit(1);
}
// The floor: the page's own script left out, its book shown as it is.
const floor = path.join(data, `cookbook-${count}-floor.html`);
{
  let html = fs.readFileSync(book, 'utf8');
  const start = html.indexOf('<script id="cookbook-script">');
  const end = html.indexOf('</script>', start) + '</script>'.length;
  html = html.slice(0, start) + html.slice(end);
  html = html.replace('<noscript>\n', '').replace('</noscript>\n</body>', '</body>');
  fs.writeFileSync(floor, html);
}

const percentile = (xs, p) => { const s = [...xs].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(s.length * p))]; };
const median = xs => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

async function launch() {
  return chromium.launch({
    executablePath: browserPath, headless: true, chromiumSandbox: process.getuid() !== 0,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
}

// Opening to the first recipe's heading painted, in milliseconds.
async function firstRecipe(browser, file, selector) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  await page.addInitScript(selector => {
    const seen = () => {
      window.__firstRecipe = -1;
      requestAnimationFrame(() => requestAnimationFrame(() => { window.__firstRecipe = performance.now(); }));
    };
    const watch = new MutationObserver(() => {
      if (document.querySelector(selector)) { watch.disconnect(); seen(); }
    });
    watch.observe(document, { childList: true, subtree: true });
  }, selector);
  await page.goto(pathToFileURL(file).href, { waitUntil: 'commit' });
  await page.waitForFunction(() => window.__firstRecipe > 0, null, { timeout: 120000, polling: 50 });
  const ms = await page.evaluate(() => window.__firstRecipe);
  return { page, ms };
}

// A key to its result painted: the input event, the page's work and the
// next frame, measured inside the page.
async function keys(page, queries, ready) {
  await page.waitForSelector(ready, { state: 'attached', timeout: 120000 });
  await page.waitForTimeout(500);
  return page.evaluate(async queries => {
    const q = document.getElementById('q');
    const frame = () => new Promise(r => requestAnimationFrame(() => setTimeout(r, 0)));
    const times = [];
    for (const query of queries) {
      q.value = '';
      q.dispatchEvent(new Event('input'));
      await frame();
      for (let n = 1; n <= query.length; n++) {
        const t0 = performance.now();
        q.value = query.slice(0, n);
        q.dispatchEvent(new Event('input'));
        await frame();
        times.push(performance.now() - t0);
      }
    }
    return times;
  }, queries);
}

const QUERIES = ['saffron', 'chicken -egg', 'spicy soup rice'];
const results = { first: [], floorFirst: [], key: [], floorKey: [] };
for (let run = 0; run < runs; run++) {
  const browser = await launch();
  const a = await firstRecipe(browser, book, '#recipe-name');
  results.first.push(a.ms);
  results.ready = (results.ready || []).concat(await a.page.evaluate(() => new Promise(resolve => {
    const done = () => resolve(performance.now());
    if (document.documentElement.hasAttribute('data-ready')) return resolve(-1);
    new MutationObserver(done).observe(document.documentElement, { attributes: true, attributeFilter: ['data-ready'] });
  })));
  const k = await keys(a.page, QUERIES, 'html[data-ready]');
  results.key.push(median(k), Math.max(...k));
  results.keyMax = Math.max(results.keyMax || 0, ...k);
  results.keyAll = (results.keyAll || []).concat(k);
  await a.page.close();
  try {
    const f = await firstRecipe(browser, floor, '#r1 h2');
    results.floorFirst.push(f.ms);
    // The floor page has a search field and nothing behind it.
    await f.page.evaluate(() => {
      const q = document.createElement('input');
      q.id = 'q';
      document.body.prepend(q);
    });
    results.floorKey = (results.floorKey || []).concat(await keys(f.page, QUERIES, '#q'));
    await f.page.close();
  } catch (e) {
    // The whole book laid out at once can take the renderer down.
    log('floor run ' + (run + 1) + ' failed: ' + e.message.split('\n')[0]);
  }
  await browser.close().catch(() => {});
}

const size = fs.statSync(book).size, recipeSize = fs.statSync(recipes).size, floorSize = fs.statSync(floor).size;
const rows = [
  ['cookbook size', (size / 1e6).toFixed(1) + ' MB', (floorSize / 1e6).toFixed(1) + ' MB (no script)',
   (size / recipeSize).toFixed(2) + ' x the recipe file (' + (recipeSize / 1e6).toFixed(1) + ' MB)', '<= ' + GOALS.size + ' x'],
  ['open to first recipe', median(results.first).toFixed(0) + ' ms', median(results.floorFirst).toFixed(0) + ' ms',
   (median(results.first) / median(results.floorFirst)).toFixed(2) + ' x floor', '<= ' + GOALS.firstRecipe + ' ms'],
  ['open to every recipe searchable', median(results.ready).toFixed(0) + ' ms', '', '', ''],
  ['key to search result (median)', median(results.keyAll).toFixed(1) + ' ms', median(results.floorKey).toFixed(1) + ' ms', '', ''],
  ['key to search result (95th percentile)', percentile(results.keyAll, 0.95).toFixed(1) + ' ms',
   percentile(results.floorKey || [0], 0.95).toFixed(1) + ' ms', '', '<= ' + GOALS.key + ' ms'],
  ['key to search result (slowest)', Math.max(...results.keyAll).toFixed(1) + ' ms', Math.max(...(results.floorKey || [0])).toFixed(1) + ' ms',
   '', '<= ' + GOALS.key + ' ms'],
];
console.log(`\nThe HTML cookbook, ${count} recipes, chromium headless, ${runs} runs (keys: ${results.keyAll.length} of them)`);
console.log('| figure | cookbook | floor | ratio | goal |');
console.log('|---|---|---|---|---|');
for (const r of rows) console.log('| ' + r.join(' | ') + ' |');
