// The HTML cookbook in a real browser: the system's chromium, headless,
// driven through playwright-core. Each group of checks is one CTest test:
//
//   node cookbook.test.mjs --convert PATH/cookorum-convert --sample PATH/sample.ckz
//        --work DIR [--shots DIR] GROUP
//
// Exits 77 (skipped) with the reason when no chromium or no playwright-core
// (tests/browser/node_modules, from `npm ci`) is there.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromiumPath, onPath } from './chromium.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const SKIP = 77;

function option(name, fallback) {
  const i = process.argv.indexOf('--' + name);
  return i >= 0 ? process.argv[i + 1] : fallback;
}
const group = process.argv[process.argv.length - 1];
const convert = option('convert');
const sample = option('sample');
const core = option('core');
const work = option('work', fs.mkdtempSync(path.join(os.tmpdir(), 'cookbook-')));
const shots = option('shots', '');

function skip(reason) {
  console.log('SKIPPED: ' + reason);
  process.exit(SKIP);
}
const browserPath = chromiumPath();
if (!browserPath) skip('no chromium on PATH (apt-get install chromium)');
if (!fs.existsSync(path.join(here, 'node_modules', 'playwright-core')))
  skip('playwright-core is not installed (cd tests/browser && npm ci)');
for (const tool of ['pdftotext', 'pdfinfo'])
  if (!onPath(tool)) skip(tool + ' is missing (apt-get install poppler-utils)');
const { chromium } = await import(pathToFileURL(path.join(here, 'node_modules', 'playwright-core', 'index.mjs')).href);

fs.mkdirSync(work, { recursive: true });

function cookbook(name, input) {
  const out = path.join(work, name);
  // The fixture's hostile name is cut to the field's size: status 1.
  const run = spawnSync(convert, [input, '-o', out], { encoding: 'utf8' });
  assert.ok(run.status === 0 || run.status === 1, 'cookorum-convert: ' + run.stderr);
  return out;
}
// The core's answers for the same lines: the page must write what it writes.
function coreAnswers(ask) {
  return JSON.parse(execFileSync(core, [], { input: JSON.stringify(ask), encoding: 'utf8' }));
}
const fixtureBook = () => cookbook('fixture.html', path.join(here, 'fixtures', 'recipes.json'));
const sampleBook = () => cookbook('sample.html', sample);

// Every request the page makes, other than for the page itself, is a fault.
async function open(file, contextOptions = {}) {
  const browser = await chromium.launch({
    executablePath: browserPath,
    headless: true,
    chromiumSandbox: process.getuid() !== 0,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
  const context = await browser.newContext(contextOptions);
  const pageUrl = pathToFileURL(file).href;
  const requests = [];
  const errors = [];
  context.on('request', r => { if (r.url() !== pageUrl) requests.push(r.url()); });
  const page = await context.newPage();
  page.on('pageerror', e => errors.push(e.message));
  page.on('console', m => { if (m.type() === 'error') errors.push(m.text()); });
  await page.goto(pageUrl);
  if (contextOptions.javaScriptEnabled !== false)
    await page.waitForSelector('html[data-ready]', { state: 'attached' });
  return { browser, context, page, requests, errors, url: pageUrl };
}
async function close(b) {
  assert.deepEqual(b.requests, [], 'no request leaves the page');
  assert.deepEqual(b.errors.filter(e => !/Content Security Policy/.test(e)), [], 'no script error');
  await b.browser.close();
}
const texts = (page, selector) => page.$$eval(selector, ns => ns.map(n => n.textContent));

function pdfText(file, first, last) {
  const args = ['-layout'];
  if (first) args.push('-f', String(first), '-l', String(last || first));
  return execFileSync('pdftotext', [...args, file, '-'], { encoding: 'utf8' });
}
function pdfPages(file) {
  const info = execFileSync('pdfinfo', [file], { encoding: 'utf8' });
  const size = /Page size:\s+([\d.]+) x ([\d.]+) pts/.exec(info);
  return { pages: Number(/Pages:\s+(\d+)/.exec(info)[1]), width: Number(size[1]), height: Number(size[2]) };
}
async function showRecipe(page, name) {
  await page.fill('#q', name);
  await page.click(`#results a:text-is("${name}")`);
  await page.waitForFunction(n => document.querySelector('#recipe-name')?.textContent === n, name);
}

const groups = {
  // Several words together, a word with a minus sign left out, in names,
  // attributes, ingredients and directions; the count is announced.
  async search() {
    const b = await open(sampleBook());
    const { page } = b;
    assert.equal(await page.getAttribute('#count', 'role'), 'status');
    assert.equal(await page.getAttribute('#count', 'aria-live'), 'polite');
    assert.equal(await page.textContent('#count'), 'All 14 recipes');
    const cases = [
      // query, names expected (in file order)
      ['sugar -apple', ['Borscht', 'Crepes', 'Pad Thai', 'Pancakes']],
      ['thai', ['Pad Thai']],                       // cuisine
      ['dessert flour', ['Apple Crumble', 'Crepes', 'Pancakes']], // course and ingredient
      ['SUGAR CINNAMON', ['Apple Crumble']],        // any case
      ['190 c', ['Apple Crumble']],                 // directions
      ['-e', []],
      ['zzzz', []],
    ];
    for (const [query, names] of cases) {
      await page.fill('#q', query);
      const got = await texts(page, '#results a');
      assert.deepEqual(got.sort(), [...names].sort(), query);
      const count = await page.textContent('#count');
      assert.equal(count, names.length === 0 ? 'No recipe found' :
        names.length === 1 ? '1 recipe found' : names.length + ' recipes found', query);
    }
    // Typing letter by letter gives what the whole query gives.
    await page.fill('#q', '');
    await page.type('#q', 'sugar -apple');
    assert.deepEqual((await texts(page, '#results a')).sort(), ['Borscht', 'Crepes', 'Pad Thai', 'Pancakes']);
    await page.fill('#q', '');
    assert.equal(await page.textContent('#count'), 'All 14 recipes');
    await close(b);
  },

  // The amounts for another number served, written back as the core
  // writes them; a line with nothing to scale is shown as it is and marked.
  async scaling() {
    const b = await open(fixtureBook());
    const { page } = b;
    const checks = [
      // recipe, its number served, numbers to show it for, lines that must read so
      ['Lemon Cake', 4, ['12', '2', '8', '5', '4', '1.5'], {
        12: ['1 cup sugar', '9 eggs', '6-9 tbsp lemon juice', '4 1/2 cups flour', '600 g butter'],
        2: ['1 1/2 eggs', '1-1 1/2 tbsp lemon juice', '3/4 cup flour', '100 g butter'],
        4: ['1/3 cup sugar', '3 eggs', '2-3 tbsp lemon juice', '1 1/2 cups flour', '200 g butter', 'salt to taste'],
      }],
      ['Lemon Curd', 2, ['3', '1', '7'], { 1: ['1/2 cup sugar', '1 tsp lemon zest', '1/2 tbsp lemon juice'] }],
      ['Green Curry', 6, ['4', '9', '2'], { 9: ['600 ml coconut milk', '750 g chicken', '1 1/2 lime'] }],
    ];
    for (const [name, served, shows, must] of checks) {
      await showRecipe(page, name);
      const lines = await texts(page, '#ingredients li');
      const ask = { scale: [] };
      for (const show of shows)
        for (const line of lines) ask.scale.push([line, Number(show) / served]);
      const answers = coreAnswers(ask).scale;
      let k = 0;
      for (const show of shows) {
        await page.fill('#serves', show);
        const got = await texts(page, '#ingredients li');
        const marked = await page.$$eval('#ingredients li', ns => ns.map(n => n.classList.contains('fixed')));
        const want = lines.map(() => answers[k++]);
        assert.deepEqual(got.map((t, i) => marked[i] ? t.replace(/ \*$/, '') : t), want, name + ' for ' + show);
        for (const line of must[show] || []) assert.ok(got.includes(line), name + ' for ' + show + ': ' + line);
        // Only the line without an amount is marked, and only when scaled.
        assert.deepEqual(marked, lines.map(l => Number(show) !== served && /to taste/.test(l)), name + ' marks');
        assert.equal(await page.isVisible('#fixed-note'), marked.includes(true));
      }
    }
    assert.ok(await page.getByLabel('Show for').isVisible(), 'the number served has a label');
    await close(b);
  },

  // Recipes picked at their own scale, summed as the core's shopping list
  // sums them; kept across a reload; printable.
  async shopping() {
    const b = await open(fixtureBook());
    const { page } = b;
    const picks = [['Lemon Cake', 4, '8'], ['Lemon Curd', 2, '2'], ['Green Curry', 6, '3']];
    const ask = { shopping: [] };
    for (const [name, served, show] of picks) {
      await showRecipe(page, name);
      // The lines as the recipe holds them, for the core; then the pick.
      ask.shopping.push({ name, factor: Number(show) / served, ingredients: await texts(page, '#ingredients li') });
      await page.fill('#serves', show);
      await page.click('#pick');
      assert.equal(await page.getAttribute('#pick', 'aria-pressed'), 'true');
    }
    assert.equal(await page.textContent('#list-count'), '3');
    await page.reload();
    await page.waitForSelector('html[data-ready]', { state: 'attached' });
    assert.equal(await page.textContent('#list-count'), '3', 'the list is kept across a reload');
    await page.click('#list-link');
    await page.waitForSelector('#buy');
    const want = coreAnswers(ask).shopping;
    const buy = await texts(page, '#buy li');
    assert.deepEqual(buy, want.entries);
    for (const line of ['1 2/3 cups sugar', '6 eggs', '5-7 tbsp lemon juice', '500 g butter', '200 ml coconut milk'])
      assert.ok(buy.includes(line), line);
    assert.deepEqual(await texts(page, '#beside li'), want.aside.map(a => a[0] + ' (' + a.slice(1).join(', ') + ')'));
    assert.deepEqual(await texts(page, '.picked li a'), ['Lemon Cake', 'Lemon Curd', 'Green Curry']);
    // The list prints on its own.
    const pdf = path.join(work, 'list.pdf');
    await page.emulateMedia({ media: 'print' });
    await page.pdf({ path: pdf, preferCSSPageSize: true });
    const text = pdfText(pdf);
    assert.match(text, /Shopping list/);
    assert.match(text, /1 2\/3 cups sugar/);
    assert.match(text, /salt to taste \(Lemon Cake\)/);
    assert.doesNotMatch(text, /Print the list|Take off|Search/);
    // Taken off again, and the storage follows.
    await page.emulateMedia({ media: 'screen' });
    await page.click('#list-body button:has-text("Take off") >> nth=0');
    assert.equal(await page.textContent('#list-count'), '2');
    const stored = await page.evaluate(() => Object.keys(localStorage).map(k => localStorage.getItem(k)));
    assert.equal(stored.length, 1);
    assert.deepEqual(JSON.parse(stored[0]).map(p => p.n), ['Lemon Curd', 'Green Curry']);
    await close(b);
  },

  // A recipe printed as a page or as a card of each size; the book without
  // script prints the index on its first page.
  async printing() {
    const b = await open(fixtureBook());
    const { page } = b;
    await showRecipe(page, 'Lemon Cake');
    await page.fill('#serves', '8');
    const sizes = [
      // mode, width and height in points
      ['card35', 360, 216],
      ['card46', 432, 288],
      ['a6', 297.6, 419.5],
    ];
    for (const [mode, width, height] of sizes) {
      await page.selectOption('#print-as', mode);
      const pdf = path.join(work, mode + '.pdf');
      await page.pdf({ path: pdf, preferCSSPageSize: true });
      const info = pdfPages(pdf);
      assert.ok(Math.abs(info.width - width) < 1 && Math.abs(info.height - height) < 1, mode + ': ' + JSON.stringify(info));
      assert.equal(info.pages, 1, mode + ' fits one card');
      const text = pdfText(pdf);
      assert.match(text, /Lemon Cake/);
      assert.match(text, /2\/3 cup sugar/, 'printed at the scale shown');
      assert.match(text, /For 8 served/);
      assert.match(text, /Fold in the flour and bake/);
      assert.doesNotMatch(text, /Green Curry|Search|Print as/);
    }
    await page.selectOption('#print-as', 'page');
    const pagePdf = path.join(work, 'page.pdf');
    await page.pdf({ path: pagePdf, preferCSSPageSize: true, format: 'A4' });
    assert.equal(pdfPages(pagePdf).pages, 1);
    assert.match(pdfText(pagePdf), /Course\s+dessert/);
    assert.match(pdfText(pagePdf), /For 8 served/);
    await close(b);

    const plain = await open(sampleBook(), { javaScriptEnabled: false });
    assert.ok(await plain.page.isHidden('#app'), 'without script the controls stay hidden');
    const bookPdf = path.join(work, 'book.pdf');
    await plain.page.pdf({ path: bookPdf, format: 'A4' });
    const first = pdfText(bookPdf, 1);
    for (const name of ['Apple Crumble', 'Borscht', 'Pad Thai', 'Pancakes'])
      assert.match(first, new RegExp(name), 'the first page holds the index');
    assert.ok(pdfPages(bookPdf).pages >= 15, 'then a page for each recipe');
    assert.match(pdfText(bookPdf, 2), /Apple Crumble[\s\S]*Ingredients[\s\S]*1 kg cooking apples/);
    await close(plain);
  },

  // A phone's screen: nothing wider than the screen, the search and the
  // recipe reachable; the picture of the readme is taken here.
  async phone() {
    const b = await open(sampleBook(), { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    const { page } = b;
    const width = await page.evaluate(() => [document.documentElement.scrollWidth, window.innerWidth]);
    assert.ok(width[0] <= width[1], 'no sideways scrolling: ' + width);
    const box = await page.locator('#q').boundingBox();
    assert.ok(box.width > 150 && box.x >= 0 && box.x + box.width <= 390, 'the search field fits');
    await page.fill('#q', 'dessert');
    await page.tap('#results a:text-is("Pancakes")');
    await page.waitForFunction(() => document.querySelector('#recipe-name')?.textContent === 'Pancakes');
    const name = await page.locator('#recipe-name').boundingBox();
    assert.ok(name.x >= 0 && name.x + name.width <= 390);
    assert.ok((await page.evaluate(() => document.documentElement.scrollWidth)) <= 390);
    await page.fill('#q', 'sugar -apple');
    if (shots) {
      fs.mkdirSync(shots, { recursive: true });
      await page.evaluate(() => window.scrollTo(0, 0));
      await page.screenshot({ path: path.join(shots, 'cookbook-phone.png') });
    }
    await close(b);
  },

  // Outside text stays text; the keyboard reaches every control, each with
  // its label; the page fetches nothing and allows nothing to be fetched.
  async safety() {
    const file = fixtureBook();
    const html = fs.readFileSync(file, 'utf8');
    assert.match(html, /<meta http-equiv="Content-Security-Policy" content="default-src 'none';/);
    const b = await open(file);
    const { page } = b;
    assert.equal(await page.evaluate(() => window.pwned), undefined, 'no injected script ran');
    await page.fill('#q', 'bold');
    assert.deepEqual(await texts(page, '#results a'), ['</script><script>win']);
    await page.click('#results a');
    await page.waitForSelector('#recipe-name');
    assert.equal(await page.textContent('#recipe-name'), '</script><script>win');
    assert.deepEqual(await texts(page, '#ingredients li'), ['<b>bold</b> & </noscript><i>x</i>']);
    assert.equal(await page.$$eval('#recipe b, #recipe i, #recipe img, #recipe script', n => n.length), 0);
    assert.equal(await page.evaluate(() => window.pwned), undefined);
    // A fetch or an image from the page itself is refused by its policy.
    const refused = await page.evaluate(async () => {
      try { await fetch('http://127.0.0.1:9/'); return false; } catch { return true; }
    });
    assert.ok(refused, 'fetch is refused');
    b.errors.length = 0;
    // The JSON-LD of each recipe parses, and names the recipe whole (the
    // rest of a long name travels behind the directions and comes back).
    const names = await page.$$eval('script[type="application/ld+json"]', ns => ns.map(n => JSON.parse(n.textContent).name));
    assert.deepEqual(names.sort(), ['</script><script>window.pwned=1</script>', 'Green Curry', 'Lemon Cake', 'Lemon Curd']);

    // Keyboard: from the search field, Tab reaches the results; Enter on
    // one shows it and moves to its heading.
    await page.fill('#q', 'lemon');
    await page.focus('#q');
    let reached = '';
    for (let k = 0; k < 6 && !reached.startsWith('Lemon'); k++) {
      await page.keyboard.press('Tab');
      reached = await page.evaluate(() => document.activeElement.textContent);
    }
    assert.equal(reached, 'Lemon Cake');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.activeElement?.id === 'recipe-name');
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Lemon Cake');
    for (const label of ['Search', 'Show for', 'Print as'])
      assert.equal(await page.getByLabel(label, { exact: true }).count(), 1, label);
    const unlabelled = await page.$$eval('input, select', ns => ns.filter(n => !n.labels || !n.labels.length).map(n => n.id));
    assert.deepEqual(unlabelled, []);
    const headings = await texts(page, 'h1, h2, h3');
    assert.deepEqual(headings.slice(0, 3), ['Recipes', 'Found', 'Lemon Cake']);
    await close(b);
  },
};

if (!groups[group]) {
  console.error('unknown group ' + group + '; one of ' + Object.keys(groups).join(', '));
  process.exit(2);
}
try {
  await groups[group]();
  console.log('PASS ' + group);
} catch (e) {
  console.error('FAILED ' + group + ': ' + (e && e.stack || e));
  process.exit(1);
}
