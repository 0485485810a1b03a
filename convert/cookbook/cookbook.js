// The cookbook's script: search as you type, a recipe for any number
// served, a shopping list kept in the browser, printing as a card or a page.
// Every recipe text is put into the page through textContent, never as
// markup. The amounts were read when the cookbook was written; this script
// only multiplies, sums and formats them.
(function () {
  'use strict';

  // The page comes in two steps: first the number of recipes, the first
  // names and the first recipe, shown at once; then the data of every
  // recipe, read when the browser has it (the "cookbook-data" event).
  var firstNode = document.getElementById('cookbook-first');
  if (!firstNode) return;
  var first = JSON.parse(firstNode.textContent);
  var recipes = null;
  var units = {};
  var count = first.count;
  var F = { name: 0, course: 1, group: 2, cuisine: 3, effort: 4, temp: 5, total: 6, serves: 7, comment: 8,
            ingredients: 9, directions: 10, amounts: 11, base: 12 };
  var FIELD_LABELS = [['Course', F.course], ['Group', F.group], ['Cuisine', F.cuisine], ['Effort', F.effort],
                      ['Served', F.temp], ['Total time', F.total], ['Serves', F.serves], ['Comment', F.comment]];
  var PAGE = 60;
  var storeKey = 'cookorum-cookbook.' + first.id + '.list';

  function $(id) { return document.getElementById(id); }
  function el(tag, text, cls) {
    var e = document.createElement(tag);
    if (text !== undefined && text !== null) e.textContent = text;
    if (cls) e.className = cls;
    return e;
  }

  // ---- Search --------------------------------------------------------
  // One lower-case text per recipe; accents are folded where there are any.
  function fold(s) {
    s = s.toLowerCase();
    return /[^\x00-\x7f]/.test(s) ? s.normalize('NFD').replace(/[\u0300-\u036f]/g, '') : s;
  }
  var haystack = null;
  function buildHaystack() {
    haystack = new Array(recipes.length);
    for (var i = 0; i < recipes.length; i++) {
      var r = recipes[i];
      haystack[i] = fold(r[F.name] + '\n' + r[F.course] + '\n' + r[F.group] + '\n' + r[F.cuisine] + '\n' +
                         r[F.effort] + '\n' + r[F.temp] + '\n' + r[F.comment] + '\n' +
                         r[F.ingredients].join('\n') + '\n' + r[F.directions].join('\n'));
    }
  }

  function parseQuery(q) {
    var words = fold(q).split(/\s+/), want = [], not = [];
    for (var i = 0; i < words.length; i++) {
      var w = words[i];
      if (!w) continue;
      if (w.charAt(0) === '-' && w.length > 1) not.push(w.slice(1));
      else if (w !== '-') want.push(w);
    }
    return { want: want, not: not, key: want.join(' ') + '\u0000' + not.join(' ') };
  }

  var last = { query: parseQuery(''), hits: null };
  // The numbers of the recipes that hold every wanted word and no excluded
  // one. A query that only adds to the last one searches the last hits.
  function search(query) {
    if (!query.want.length && !query.not.length) return null;
    if (!haystack) buildHaystack();
    var from = null;
    if (last.hits && narrows(last.query, query)) from = last.hits;
    var hits = [], n = from ? from.length : recipes.length;
    for (var k = 0; k < n; k++) {
      var i = from ? from[k] : k, h = haystack[i], ok = true, j;
      for (j = 0; ok && j < query.want.length; j++) ok = h.indexOf(query.want[j]) >= 0;
      for (j = 0; ok && j < query.not.length; j++) ok = h.indexOf(query.not[j]) < 0;
      if (ok) hits.push(i);
    }
    return hits;
  }
  // True when every recipe that matches `b` also matches `a`.
  function narrows(a, b) {
    if (b.not.length < a.not.length || b.want.length < a.want.length) return false;
    for (var i = 0; i < a.want.length; i++)
      if (b.want[i] === undefined || b.want[i].indexOf(a.want[i]) < 0) return false;
    for (i = 0; i < a.not.length; i++)
      if (b.not.indexOf(a.not[i]) < 0) return false;
    return true;
  }

  var shownHits = null, shownCount = 0;
  function countText(hits) {
    if (!hits) return count === 1 ? '1 recipe' : 'All ' + count + ' recipes';
    if (!hits.length) return 'No recipe found';
    return hits.length === 1 ? '1 recipe found' : hits.length + ' recipes found';
  }
  function showResults(hits) {
    shownHits = hits;
    shownCount = 0;
    var list = $('results');
    list.textContent = '';
    $('count').textContent = countText(hits);
    more();
  }
  function more() {
    var list = $('results'), total = shownHits ? shownHits.length : count;
    if (!recipes) total = Math.min(total, first.index.length);
    var end = Math.min(total, shownCount + PAGE), frag = document.createDocumentFragment();
    for (var k = shownCount; k < end; k++) {
      var i = shownHits ? shownHits[k] : k, r = recipes ? recipes[i] : null;
      var name = r ? r[F.name] : first.index[i][0];
      var li = el('li'), a = el('a', name || '(no name)');
      a.href = '#r' + (i + 1);
      li.appendChild(a);
      var meta = (r ? [r[F.course], r[F.cuisine]] : first.index[i].slice(1)).filter(Boolean).join(', ');
      if (meta) li.appendChild(el('span', ' ' + meta, 'meta'));
      frag.appendChild(li);
    }
    list.appendChild(frag);
    shownCount = end;
    var button = $('more');
    button.hidden = shownCount >= total || !recipes;
    button.textContent = 'Show ' + Math.min(PAGE, total - shownCount) + ' more';
  }
  function onSearch() {
    if (!recipes) return; // searched once the data is read
    var query = parseQuery($('q').value);
    if (query.key === last.query.key) return;
    var hits = search(query);
    last = { query: query, hits: hits };
    showResults(hits);
  }

  // ---- Amounts -------------------------------------------------------
  // Numbers are written as the core writes them: fractions with the
  // denominators cooks use (2, 3, 4, 8, 16), ½ ¼ ¾ where the line used
  // them, decimals for decimal and metric amounts.
  var FORM = { whole: 0, fraction: 1, vulgar: 2, decimal: 3, word: 4 };
  var DENS = [1, 2, 3, 4, 8, 16];
  function nearFraction(v) {
    var tolerance = Math.max(1e-9, v * 0.02);
    for (var k = 0; k < DENS.length; k++) {
      var d = DENS[k], n = Math.round(v * d);
      if (Math.abs(n / d - v) <= tolerance) return [Math.floor(n / d), n % d, d];
    }
    if (v >= 1) {
      var total = Math.round(v * 16), num = total % 16, den = 16;
      while (num % 2 === 0 && den > 1 && num > 0) { num /= 2; den /= 2; }
      return [Math.floor(total / 16), num, den];
    }
    return null;
  }
  function writeDecimal(v, point) {
    var half = v >= 10 && v < 100 && Math.abs(v * 2 - Math.round(v * 2)) < 1e-6 && Math.abs(v - Math.round(v)) > 0.25;
    var decimals = half ? 1 : v >= 10 ? 0 : 2;
    var text = v.toFixed(decimals);
    if (decimals > 0) text = text.replace(/0+$/, '').replace(/\.$/, '');
    return point !== '.' ? text.replace('.', point) : text;
  }
  function vulgarChar(num, den) {
    if (den === 2 && num === 1) return '\u00bd';
    if (den === 4 && num === 1) return '\u00bc';
    if (den === 4 && num === 3) return '\u00be';
    return '';
  }
  function writeNumber(value, form, point, metric) {
    if (!isFinite(value)) return '';
    var negative = value < 0, v = Math.abs(value), text, f = null;
    if (form === FORM.decimal || metric || v >= 1e12 || !(f = nearFraction(v))) {
      text = writeDecimal(v, form === FORM.decimal ? point : '.');
    } else if (f[1] === 0) {
      text = String(f[0]);
    } else {
      var c = form === FORM.vulgar ? vulgarChar(f[1], f[2]) : '';
      if (c) text = f[0] ? f[0] + c : c;
      else text = (f[0] ? f[0] + ' ' : '') + f[1] + '/' + f[2];
    }
    return negative && text !== '0' ? '-' + text : text;
  }
  // A line's pieces for `factor`: texts as they are, numbers multiplied,
  // a unit word singular or plural after its number.
  function writePieces(pieces, factor) {
    var text = '';
    for (var k = 0; k < pieces.length; k++) {
      var p = pieces[k];
      if (typeof p === 'string') text += p;
      else if (p[0] === 0) text += writeNumber(p[1] * factor, p[2], p[3], p[4] === 1);
      else {
        var before = p[1] >= 0 ? pieces[p[1]][1] : 1, wasMany = before > 1, isMany = before * factor > 1;
        text += wasMany === isMany ? p[2] : isMany ? p[4] : p[3];
      }
    }
    return text;
  }
  function scaleLine(r, i, factor) {
    var cut = r[F.amounts][i][0];
    return cut && factor !== 1 && isFinite(factor) && factor > 0 ? writePieces(cut, factor) : r[F.ingredients][i];
  }
  // The ingredient lines at `factor`; a line with nothing to scale is
  // marked when the factor is not 1.
  function scaledLines(r, factor) {
    var out = [];
    for (var i = 0; i < r[F.ingredients].length; i++) {
      var line = r[F.ingredients][i];
      out.push({ text: scaleLine(r, i, factor), fixed: !r[F.amounts][i][0] && factor !== 1 && line.trim() !== '' });
    }
    return out;
  }

  // ---- The recipe shown ----------------------------------------------
  var current = -1, servesNow = {};
  function recipeAt(i) { return recipes ? recipes[i] : first.recipe; }
  function factorOf(i) {
    var base = recipeAt(i)[F.base], want = servesNow[i];
    if (!(want > 0) || !isFinite(want)) return 1;
    return base > 0 ? want / base : want;
  }
  function showRecipe(i) {
    current = i;
    var r = recipeAt(i), view = $('recipe'), onList = pickedIndex(i);
    // A recipe on the list is shown at the scale it was put there.
    if (onList >= 0 && !servesNow[i]) servesNow[i] = r[F.base] > 0 ? picked[onList].f * r[F.base] : picked[onList].f;
    view.textContent = '';
    var art = el('article');
    var h = el('h2', r[F.name] || '(no name)');
    h.id = 'recipe-name';
    h.tabIndex = -1;
    h.setAttribute('elementtiming', 'first-recipe');
    art.appendChild(h);
    var dl = el('dl', null, 'fields');
    for (var k = 0; k < FIELD_LABELS.length; k++) {
      var v = r[FIELD_LABELS[k][1]];
      if (!v) continue;
      dl.appendChild(el('dt', FIELD_LABELS[k][0]));
      dl.appendChild(el('dd', v));
    }
    art.appendChild(dl);

    var scale = el('p', null, 'scale noprint');
    var base = r[F.base];
    var label = el('label', base ? 'Show for ' : 'Times ');
    var input = el('input');
    input.type = 'number';
    input.id = 'serves';
    input.min = '0';
    input.step = 'any';
    input.inputMode = 'decimal';
    input.value = String(servesNow[i] || base || 1);
    label.htmlFor = 'serves';
    scale.appendChild(label);
    scale.appendChild(input);
    if (base) scale.appendChild(el('span', ' served'));
    art.appendChild(scale);
    var printed = el('p', '', 'printonly');
    printed.id = 'printed-for';
    art.appendChild(printed);

    art.appendChild(el('h3', 'Ingredients'));
    var ul = el('ul');
    ul.id = 'ingredients';
    art.appendChild(ul);
    var note = el('p', '* not scaled: the line has no amount', 'note');
    note.id = 'fixed-note';
    art.appendChild(note);
    art.appendChild(el('h3', 'Directions'));
    var dirs = el('div', null, 'lines');
    dirs.textContent = r[F.directions].join('\n');
    art.appendChild(dirs);

    var actions = el('p', null, 'actions noprint');
    var pick = el('button', '');
    pick.type = 'button';
    pick.id = 'pick';
    actions.appendChild(pick);
    actions.appendChild(document.createTextNode(' '));
    var printLabel = el('label', 'Print as ');
    printLabel.htmlFor = 'print-as';
    var select = el('select');
    select.id = 'print-as';
    [['page', 'a page'], ['card35', 'a card, 3 x 5 in'], ['card46', 'a card, 4 x 6 in'], ['a6', 'a card, A6']]
      .forEach(function (o) { var opt = el('option', o[1]); opt.value = o[0]; select.appendChild(opt); });
    select.value = printMode;
    actions.appendChild(printLabel);
    actions.appendChild(select);
    actions.appendChild(document.createTextNode(' '));
    var print = el('button', 'Print');
    print.type = 'button';
    print.id = 'print';
    actions.appendChild(print);
    art.appendChild(actions);
    view.appendChild(art);

    input.addEventListener('input', function () {
      var v = parseFloat(input.value.replace(',', '.'));
      if (!(v > 0 && isFinite(v))) return;
      servesNow[i] = v;
      fillIngredients();
      var k = pickedIndex(i);
      if (k >= 0) { picked[k].f = factorOf(i); saveList(); }
    });
    pick.addEventListener('click', function () { togglePick(i); });
    select.addEventListener('change', function () { setPrintMode(select.value); });
    print.addEventListener('click', function () { setView('recipe'); window.print(); });
    fillIngredients();
    updatePick();
  }
  function fillIngredients() {
    var r = recipeAt(current), ul = $('ingredients'), lines = scaledLines(r, factorOf(current)), any = false;
    ul.textContent = '';
    for (var k = 0; k < lines.length; k++) {
      var li = el('li', lines[k].text);
      if (lines[k].fixed) {
        li.className = 'fixed';
        li.appendChild(el('span', ' *', 'mark'));
        any = true;
      }
      ul.appendChild(li);
    }
    $('fixed-note').hidden = !any;
    // On paper the number it is shown for, when that is not the recipe's own.
    var factor = factorOf(current), base = r[F.base];
    $('printed-for').textContent = factor === 1 ? '' :
      base > 0 ? 'For ' + writeDecimal(factor * base, '.') + ' served' : 'Times ' + writeDecimal(factor, '.');
  }

  // ---- Shopping list -------------------------------------------------
  function loadList() {
    if (!recipes) return [];
    try {
      var v = JSON.parse(localStorage.getItem(storeKey) || '[]');
      return Array.isArray(v) ? v.filter(function (p) {
        return p && p.r >= 0 && p.r < recipes.length && recipes[p.r][F.name] === p.n && p.f > 0;
      }) : [];
    } catch (e) { return []; }
  }
  var picked = loadList();
  function saveList() {
    try { localStorage.setItem(storeKey, JSON.stringify(picked)); } catch (e) { /* kept for this visit only */ }
    $('list-count').textContent = String(picked.length);
  }
  function pickedIndex(i) {
    for (var k = 0; k < picked.length; k++) if (picked[k].r === i) return k;
    return -1;
  }
  function togglePick(i) {
    var k = pickedIndex(i);
    if (k >= 0) picked.splice(k, 1);
    else picked.push({ r: i, n: recipeAt(i)[F.name], f: factorOf(i) });
    saveList();
    updatePick();
    say(k >= 0 ? 'Taken off the shopping list' : 'Put on the shopping list');
  }
  function updatePick() {
    var b = $('pick');
    if (!b) return;
    b.disabled = !recipes;
    var k = pickedIndex(current);
    b.textContent = k >= 0 ? 'Take off the shopping list' : 'Put on the shopping list';
    b.setAttribute('aria-pressed', k >= 0 ? 'true' : 'false');
  }

  // The unit of its kind that reads best for `base` millilitres or grams.
  function readableUnit(kind, base, metric) {
    if (kind === 'v') {
      if (metric) return base < 1000 ? 'millilitre' : 'litre';
      if (base < units.tablespoon[1] - 1e-9) return 'teaspoon';
      return base < units.cup[1] / 4 - 1e-9 ? 'tablespoon' : 'cup';
    }
    if (metric) return base < 1000 ? 'gram' : 'kilogram';
    return base < units.pound[1] - 1e-9 ? 'ounce' : 'pound';
  }
  // The unit word for `amount`: the line's own spelling unless it wrote
  // the unit's name; metric units by their short form.
  function unitWord(name, written, amount) {
    var u = units[name], many = amount > 1, w = written.replace(/\.$/, '').toLowerCase();
    var wroteName = w === name.toLowerCase() || w === u[2].toLowerCase();
    if (written && !wroteName) return written;
    if (!written && u[4] === 1 && u[3]) return u[3];
    return many ? u[2] : name;
  }
  function ingredientKeyLess(a, b) { return a < b ? -1 : a > b ? 1 : 0; }

  // The shopping list as the core makes it: by ingredient, one unit summed
  // in that unit, several units of one kind in a readable unit of the kind
  // (metric when most of it came metric), volume and weight never mixed;
  // what cannot be summed beside, each line once with its recipes.
  function shoppingLines() {
    var groups = [], groupAt = {}, aside = [], asideAt = {};
    picked.forEach(function (p) {
      var r = recipes[p.r], factor = p.f > 0 && isFinite(p.f) ? p.f : 1;
      r[F.ingredients].forEach(function (line, i) {
        if (!line.trim()) return;
        var s = r[F.amounts][i][1];
        if (!s) {
          var scaled = scaleLine(r, i, factor).trim(), key = scaled.toLowerCase();
          if (!(key in asideAt)) { asideAt[key] = aside.length; aside.push({ text: scaled, from: [] }); }
          addName(aside[asideAt[key]].from, r[F.name]);
          return;
        }
        var u = s[7] ? units[s[7]] : null, kind = u ? u[0] : '';
        var gkey = s[0] + '\u001f' + (kind === 'v' || kind === 'w' ? kind : s[7]);
        if (!(gkey in groupAt)) {
          groupAt[gkey] = groups.length;
          groups.push({ key: s[0], name: '', nameAmount: -1, kind: kind, unit: s[7], oneUnit: true, written: s[8],
                        low: 0, high: 0, baseLow: 0, baseHigh: 0, metricBase: 0, otherBase: 0, range: false,
                        allDecimal: true, point: s[6], from: [] });
        }
        var g = groups[groupAt[gkey]], low = s[2] * factor, high = s[3] * factor;
        if (g.unit !== s[7]) g.oneUnit = false;
        g.low += low;
        g.high += high;
        if (u && u[1] > 0) {
          g.baseLow += low * u[1];
          g.baseHigh += high * u[1];
          if (u[4] === 1) g.metricBase += low * u[1]; else g.otherBase += low * u[1];
        }
        g.range = g.range || s[4] === 1;
        g.allDecimal = g.allDecimal && s[5] === 1;
        if (high > g.nameAmount) { g.nameAmount = high; g.name = s[1]; }
        addName(g.from, r[F.name]);
      });
    });
    var entries = groups.map(function (g) {
      var low = g.low, high = g.high, unit = g.unit, written = g.written;
      if (!g.oneUnit) {
        unit = readableUnit(g.kind, g.baseLow, g.metricBase >= g.otherBase);
        low = g.baseLow / units[unit][1];
        high = g.baseHigh / units[unit][1];
        written = '';
      }
      var metric = unit ? units[unit][4] === 1 : false;
      var form = g.allDecimal ? FORM.decimal : FORM.fraction;
      var text = writeNumber(low, form, g.point, metric);
      if (g.range && high > low) text += '-' + writeNumber(high, form, g.point, metric);
      if (unit) text += ' ' + unitWord(unit, written, high);
      return { key: g.key, text: text + ' ' + g.name, from: g.from };
    });
    // By ingredient; the sort is stable, so one ingredient's units stay in
    // the order first met.
    entries = entries.map(function (e, k) { return [e, k]; })
      .sort(function (a, b) { return ingredientKeyLess(a[0].key, b[0].key) || a[1] - b[1]; })
      .map(function (x) { return x[0]; });
    return { summed: entries, beside: aside };
  }
  function addName(list, name) { if (list.indexOf(name) < 0) list.push(name); }
  function showList() {
    var view = $('list-body');
    view.textContent = '';
    if (!picked.length) {
      view.appendChild(el('p', 'No recipe is on the shopping list. Open a recipe and put it on the list.'));
      return;
    }
    view.appendChild(el('h3', 'Recipes'));
    var rl = el('ul', null, 'picked');
    picked.forEach(function (p, k) {
      var r = recipes[p.r], li = el('li');
      var a = el('a', r[F.name]);
      a.href = '#r' + (p.r + 1);
      li.appendChild(a);
      var base = r[F.base];
      li.appendChild(document.createTextNode(base ? ', for ' + writeDecimal(p.f * base, '.') + ' served' :
                                                    (p.f !== 1 ? ', times ' + writeDecimal(p.f, '.') : '')));
      var rm = el('button', 'Take off', 'noprint');
      rm.type = 'button';
      rm.setAttribute('aria-label', 'Take ' + r[F.name] + ' off the shopping list');
      rm.addEventListener('click', function () {
        picked.splice(k, 1);
        saveList();
        showList();
        say('Taken off the shopping list');
      });
      li.appendChild(document.createTextNode(' '));
      li.appendChild(rm);
      rl.appendChild(li);
    });
    view.appendChild(rl);
    var lines = shoppingLines();
    view.appendChild(el('h3', 'To buy'));
    var ul = el('ul', null, 'buy');
    ul.id = 'buy';
    lines.summed.forEach(function (s) { ul.appendChild(el('li', s.text)); });
    view.appendChild(ul);
    if (lines.beside.length) {
      view.appendChild(el('h3', 'Also'));
      var ul2 = el('ul', null, 'beside');
      ul2.id = 'beside';
      lines.beside.forEach(function (s) {
        var li = el('li', s.text);
        li.appendChild(el('span', ' (' + s.from.join(', ') + ')', 'from'));
        ul2.appendChild(li);
      });
      view.appendChild(ul2);
    }
  }

  // ---- Printing ------------------------------------------------------
  var PAGE_SIZES = { page: 'auto', card35: '5in 3in', card46: '6in 4in', a6: '105mm 148mm' };
  var PAGE_MARGINS = { page: '2cm', card35: '0.25in', card46: '0.3in', a6: '8mm' };
  var printMode = 'page';
  function pageRule() {
    var sheets = document.styleSheets;
    for (var s = 0; s < sheets.length; s++) {
      var rules = sheets[s].cssRules;
      for (var k = 0; k < rules.length; k++)
        if (rules[k].type === CSSRule.PAGE_RULE) return rules[k];
    }
    return null;
  }
  function setPrintMode(mode) {
    if (!PAGE_SIZES[mode]) mode = 'page';
    printMode = mode;
    document.documentElement.setAttribute('data-print', mode);
    var rule = pageRule();
    if (rule) {
      var size = view === 'list' ? 'auto' : PAGE_SIZES[mode];
      rule.style.setProperty('size', size);
      rule.style.setProperty('margin', view === 'list' ? '2cm' : PAGE_MARGINS[mode]);
    }
  }

  // ---- Views ---------------------------------------------------------
  var view = 'recipe';
  function setView(v) {
    view = v;
    document.documentElement.setAttribute('data-view', v);
    $('recipe').hidden = v !== 'recipe';
    $('list').hidden = v !== 'list';
    setPrintMode(printMode);
  }
  function say(text) {
    var s = $('said');
    s.textContent = '';
    setTimeout(function () { s.textContent = text; }, 50);
  }
  function route(focus) {
    var m = /^#r(\d+)$/.exec(location.hash), i;
    if (!recipes && (location.hash === '#list' || (m && m[1] !== '1'))) return; // once the data is read
    if (location.hash === '#list') {
      setView('list');
      showList();
      if (focus) $('list-heading').focus();
      return;
    }
    i = m ? parseInt(m[1], 10) - 1 : (current >= 0 ? current : 0);
    if (!(i >= 0 && i < count)) i = 0;
    setView('recipe');
    if (!count) {
      $('recipe').textContent = '';
      $('recipe').appendChild(el('p', 'This cookbook holds no recipe.'));
      return;
    }
    showRecipe(i);
    if (focus) $('recipe-name').focus();
  }

  function start() {
    var app = $('app');
    app.hidden = false;
    $('q').addEventListener('input', onSearch);
    $('more').addEventListener('click', more);
    $('print-list').addEventListener('click', function () { window.print(); });
    window.addEventListener('hashchange', function () { route(true); });
    window.addEventListener('storage', function (e) {
      if (e.key !== storeKey || !recipes) return;
      picked = loadList();
      $('list-count').textContent = String(picked.length);
      if (view === 'list') showList(); else updatePick();
    });
    route(false);
    showResults(null);
  }
  // Every recipe's data, once the browser has read it.
  function loaded() {
    var node = document.getElementById('cookbook-data');
    if (recipes || !node) return;
    var data = JSON.parse(node.textContent);
    recipes = data.recipes;
    units = data.units || {};
    picked = loadList();
    $('list-count').textContent = String(picked.length);
    var m = /^#r(\d+)$/.exec(location.hash);
    var wanted = location.hash === '#list' ? -2 : m ? parseInt(m[1], 10) - 1 : current;
    if (current < 0 || wanted !== current) route(false);
    else updatePick();
    last = { query: parseQuery(''), hits: null };
    if (parseQuery($('q').value).key !== last.query.key) onSearch();
    else showResults(null);
    document.documentElement.setAttribute('data-ready', '1');
    // The search text is made while the reader looks at the first recipe.
    setTimeout(function () { if (!haystack) buildHaystack(); }, 0);
  }
  start();
  document.addEventListener('cookbook-data', loaded);
  document.addEventListener('DOMContentLoaded', loaded);
})();
