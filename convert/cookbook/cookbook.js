// The cookbook's script: search as you type, a recipe for any number
// served, a shopping list kept in the browser, printing as a card or a page.
// Every recipe text is put into the page through textContent, never as
// markup. The amounts were read when the cookbook was written; this script
// only multiplies, sums and formats them.
(function () {
  'use strict';

  var dataNode = document.getElementById('cookbook-data');
  if (!dataNode) return;
  var book = JSON.parse(dataNode.textContent);
  var recipes = book.recipes;
  var units = book.units || {};
  var F = { name: 0, course: 1, group: 2, cuisine: 3, effort: 4, temp: 5, total: 6, serves: 7, comment: 8,
            ingredients: 9, directions: 10, amounts: 11, base: 12 };
  var FIELD_LABELS = [['Course', F.course], ['Group', F.group], ['Cuisine', F.cuisine], ['Effort', F.effort],
                      ['Served', F.temp], ['Total time', F.total], ['Serves', F.serves], ['Comment', F.comment]];
  var PAGE = 200;
  var storeKey = 'cookorum-cookbook.' + book.id + '.list';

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
    if (!hits) return recipes.length === 1 ? '1 recipe' : 'All ' + recipes.length + ' recipes';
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
    var list = $('results'), total = shownHits ? shownHits.length : recipes.length;
    var end = Math.min(total, shownCount + PAGE), frag = document.createDocumentFragment();
    for (var k = shownCount; k < end; k++) {
      var i = shownHits ? shownHits[k] : k, r = recipes[i];
      var li = el('li'), a = el('a', r[F.name] || '(no name)');
      a.href = '#r' + (i + 1);
      li.appendChild(a);
      var meta = [r[F.course], r[F.cuisine]].filter(Boolean).join(', ');
      if (meta) li.appendChild(el('span', ' ' + meta, 'meta'));
      frag.appendChild(li);
    }
    list.appendChild(frag);
    shownCount = end;
    var button = $('more');
    button.hidden = shownCount >= total;
    button.textContent = 'Show ' + Math.min(PAGE, total - shownCount) + ' more';
  }
  function onSearch() {
    var query = parseQuery($('q').value);
    if (query.key === last.query.key) return;
    var hits = search(query);
    last = { query: query, hits: hits };
    showResults(hits);
  }

  // ---- Amounts -------------------------------------------------------
  var DENOMINATORS = [2, 3, 4, 8, 16];
  function decimal(x, comma) {
    var r = x >= 100 ? Math.round(x) : x >= 10 ? Math.round(x * 10) / 10 : Math.round(x * 100) / 100;
    if (r === 0 && x > 0) r = Math.round(x * 1000) / 1000;
    var s = String(r);
    return comma ? s.replace('.', ',') : s;
  }
  // An amount as a cook writes it: "1 1/2", "1/3", "2"; a decimal for the
  // style of metric lines ('d', or 'c' for a decimal comma).
  function formatAmount(x, style) {
    if (style === 'd' || style === 'c') return decimal(x, style === 'c');
    var whole = Math.floor(x + 1e-9), frac = x - whole;
    if (frac < 1e-6) return String(whole);
    for (var k = 0; k < DENOMINATORS.length; k++) {
      var d = DENOMINATORS[k], n = Math.round(frac * d);
      if (Math.abs(frac - n / d) < 0.004) {
        if (n === 0) return String(whole);
        if (n === d) return String(whole + 1);
        return (whole ? whole + ' ' : '') + n + '/' + d;
      }
    }
    if (whole >= 10) return String(Math.round(x));
    var n16 = Math.round(frac * 16);
    if (n16 === 0) return whole ? String(whole) : decimal(x);
    if (n16 === 16) return String(whole + 1);
    var g = gcd(n16, 16);
    return (whole ? whole + ' ' : '') + (n16 / g) + '/' + (16 / g);
  }
  function gcd(a, b) { return b ? gcd(b, a % b) : a; }

  // The unit's word for `amount`: "cup" or "cups", as the line wrote it.
  function unitWord(written, id, amount) {
    var u = units[id];
    if (!u || !written) return written;
    if (written === u[2] && amount > 1) return u[3];
    if (written === u[3] && amount <= 1 && u[2]) return u[2];
    return written;
  }
  function amountText(a, factor) {
    var low = a[3] * factor, high = a[4] * factor, style = a[5];
    var text = formatAmount(low, style);
    if (a[4] !== a[3]) text += (a[9] || '-') + formatAmount(high, style);
    if (a[7]) text += (a[8] || ' ') + unitWord(a[7], a[6], a[4] !== a[3] ? high : low);
    return text;
  }
  // The ingredient lines at `factor`; a line without an amount is marked
  // when the factor is not 1.
  function scaledLines(r, factor) {
    var lines = r[F.ingredients], amounts = r[F.amounts] || [], out = [], byLine = {};
    for (var k = 0; k < amounts.length; k++) byLine[amounts[k][0]] = amounts[k];
    for (var i = 0; i < lines.length; i++) {
      var a = byLine[i], line = lines[i];
      if (a && factor !== 1)
        out.push({ text: line.slice(0, a[1]) + amountText(a, factor) + line.slice(a[2]), fixed: false });
      else
        out.push({ text: line, fixed: !a && factor !== 1 && line.trim() !== '' });
    }
    return out;
  }

  // ---- The recipe shown ----------------------------------------------
  var current = -1, servesNow = {};
  function factorOf(i) {
    var base = recipes[i][F.base], want = servesNow[i];
    if (!base || !want) return want && !base ? want : 1;
    return want / base;
  }
  function showRecipe(i) {
    current = i;
    var r = recipes[i], view = $('recipe');
    view.textContent = '';
    var art = el('article');
    var h = el('h2', r[F.name] || '(no name)');
    h.id = 'recipe-name';
    h.tabIndex = -1;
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
      if (pickedIndex(i) >= 0) { updatePick(); saveList(); }
    });
    pick.addEventListener('click', function () { togglePick(i); });
    select.addEventListener('change', function () { setPrintMode(select.value); });
    print.addEventListener('click', function () { setView('recipe'); window.print(); });
    fillIngredients();
    updatePick();
  }
  function fillIngredients() {
    var r = recipes[current], ul = $('ingredients'), lines = scaledLines(r, factorOf(current)), any = false;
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
  }

  // ---- Shopping list -------------------------------------------------
  function loadList() {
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
    else picked.push({ r: i, n: recipes[i][F.name], f: factorOf(i) });
    saveList();
    updatePick();
    say(k >= 0 ? 'Taken off the shopping list' : 'Put on the shopping list');
  }
  function updatePick() {
    var b = $('pick');
    if (!b) return;
    var k = pickedIndex(current);
    if (k >= 0) picked[k].f = factorOf(current);
    b.textContent = k >= 0 ? 'Take off the shopping list' : 'Put on the shopping list';
    b.setAttribute('aria-pressed', k >= 0 ? 'true' : 'false');
  }

  // Readable units for a sum, largest first: [id, base units in one].
  var READABLE = {
    'v:us': [['gal', 3785.41], ['qt', 946.353], ['cup', 236.588], ['tbsp', 14.7868], ['tsp', 4.92892]],
    'v:metric': [['l', 1000], ['ml', 1]],
    'w:us': [['lb', 453.592], ['oz', 28.3495]],
    'w:metric': [['kg', 1000], ['g', 1]]
  };
  function readable(kind, system, base) {
    var table = READABLE[kind + ':' + system];
    if (!table) return null;
    for (var k = 0; k < table.length; k++) {
      var v = base / table[k][1];
      // A quarter cup and more is cups; a pint is not used.
      if (v >= (table[k][0] === 'cup' ? 0.25 : 1) || k === table.length - 1) return [table[k][0], v];
    }
    return null;
  }
  function unitName(id, amount) {
    var u = units[id];
    if (!u) return id;
    return amount > 1 && u[3] ? u[3] : u[2] || id;
  }

  // The list's lines: what can be summed is summed by ingredient and kind
  // of unit; the rest is listed beside, with the recipes it comes from.
  function shoppingLines() {
    var groups = {}, order = [], beside = {}, besideOrder = [];
    picked.forEach(function (p) {
      var r = recipes[p.r], byLine = {}, amounts = r[F.amounts] || [];
      for (var k = 0; k < amounts.length; k++) byLine[amounts[k][0]] = amounts[k];
      r[F.ingredients].forEach(function (line, i) {
        var a = byLine[i];
        if (!line.trim()) return;
        if (!a || !a[10]) {
          var key = line.trim().toLowerCase();
          if (!beside[key]) { beside[key] = { text: line.trim(), from: [] }; besideOrder.push(key); }
          if (beside[key].from.indexOf(r[F.name]) < 0) beside[key].from.push(r[F.name]);
          return;
        }
        var u = units[a[6]], kind = u ? u[0] : 'n:' + a[6];
        var gkey = a[10] + '\u0000' + kind;
        var g = groups[gkey];
        if (!g) {
          g = groups[gkey] = { item: line.slice(a[2]).trim(), kind: kind, low: 0, high: 0, units: {}, system: u ? u[4] : '',
                               style: a[5], from: [] };
          order.push(gkey);
        }
        var per = u ? u[1] : 1;
        g.low += a[3] * p.f * per;
        g.high += a[4] * p.f * per;
        g.units[a[6] + '\u0000' + a[7]] = true;
        if (u && u[4] !== g.system) g.system = 'metric';
        if (g.from.indexOf(r[F.name]) < 0) g.from.push(r[F.name]);
      });
    });
    var summed = order.map(function (gkey) {
      var g = groups[gkey], ids = Object.keys(g.units), text;
      var one = ids.length === 1 ? ids[0].split('\u0000') : null;
      var u = one ? units[one[0]] : null;
      if (g.kind.charAt(0) === 'n' || (one && !u)) {
        text = range(g.low, g.high, 1, g.style) + (one && one[1] ? ' ' + one[1] : '');
      } else if (one) {
        text = range(g.low, g.high, u[1], g.style) + ' ' + unitName(one[0], g.high / u[1]);
      } else {
        var best = readable(g.kind, g.system, g.high) || [one ? one[0] : '', g.high];
        var per = units[best[0]] ? units[best[0]][1] : 1;
        var style = g.system === 'metric' ? 'd' : 'f';
        text = range(g.low, g.high, per, style) + ' ' + unitName(best[0], g.high / per);
      }
      return { text: text + ' ' + g.item, from: g.from };
    });
    return { summed: summed, beside: besideOrder.map(function (k) { return beside[k]; }) };
  }
  function range(low, high, per, style) {
    var a = formatAmount(low / per, style);
    return high > low + 1e-9 ? a + '-' + formatAmount(high / per, style) : a;
  }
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
      li.appendChild(document.createTextNode(base ? ', for ' + decimal(p.f * base) + ' served' :
                                                    (p.f !== 1 ? ', times ' + decimal(p.f) : '')));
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
    if (location.hash === '#list') {
      setView('list');
      showList();
      if (focus) $('list-heading').focus();
      return;
    }
    i = m ? parseInt(m[1], 10) - 1 : (current >= 0 ? current : 0);
    if (!(i >= 0 && i < recipes.length)) i = 0;
    setView('recipe');
    if (!recipes.length) {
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
      if (e.key !== storeKey) return;
      picked = loadList();
      $('list-count').textContent = String(picked.length);
      if (view === 'list') showList(); else updatePick();
    });
    $('list-count').textContent = String(picked.length);
    route(false);
    showResults(null);
    document.documentElement.setAttribute('data-ready', '1');
  }
  start();
})();
