// The cross-reference page's script. It reads the data that the writer put
// in #listvars-data, decodes the usages into typed arrays, and draws the
// figures, the findings, the picture, and one page of usages at a time:
// never more than kPageUsages of them in the document.
//
// The data, one JSON object:
//   listing      the listing's name, as the text report's first line gives it
//   bytes        the listing's size in bytes
//   translators  the number of translators, as the console counts them
//   variables    every distinct name, in the order of the report's first
//                section; a usage names its variable by its index here
//   labels       every distinct label that has a usage, in ascending order,
//                kLabelLength characters each, one after the other
//   usages       for each label in that order, its usages separated by ",",
//                and the labels' lists separated by " "; a usage is the
//                base-36 number variable index × 4 + sections, where the
//                sections are 1 (Rules), 2 (Outgoing) or 3 (both)
//
// Names and labels reach the document as text only (textContent, text
// nodes, attributes), never as markup. Only the usages shown carry
// data-variable and data-translator; the findings' names and the bars
// carry data-name.
'use strict';
(function () {
  const kLabelLength = 7;
  const kPageUsages = 500;
  const kMatrixLimit = 300;
  const kBarCount = 25;
  const kMarks = ['?', 'R', 'O', 'R+O'];
  const kSectionNames = ['aucune section', 'Rules', 'Outgoing', 'Rules et Outgoing'];
  const kControl = /[\u0000-\u001f\u007f-\u009f]/;
  const numbers = new Intl.NumberFormat('fr-FR');
  const byId = (id) => document.getElementById(id);
  const times = {};
  window.listvarsTimes = times;

  // ---- Decoding -------------------------------------------------------

  // The usages of every label, from the data's text: labelStart (where
  // each label's usages begin, and their end), and each usage's variable
  // and sections. Throws an Error on data that breaks the format.
  function decodeUsages(data) {
    const text = data.usages;
    const labelCount = data.labels.length / kLabelLength;
    if (!Number.isInteger(labelCount)) throw new Error('labels');
    let count = 0;
    if (text.length > 0) {
      count = 1;
      for (let i = 0; i < text.length; i++) {
        const c = text.charCodeAt(i);
        if (c === 44 || c === 32) count++;
      }
    }
    const labelStart = new Int32Array(labelCount + 1);
    const usageVariable = new Int32Array(count);
    const usageSections = new Uint8Array(count);
    const variableCount = data.variables.length;
    let value = 0;
    let digits = 0;
    let k = 0;
    let label = 0;
    for (let i = 0; count > 0 && i <= text.length; i++) {
      const c = i < text.length ? text.charCodeAt(i) : 32;
      if (c === 44 || c === 32) {
        const variable = Math.floor(value / 4);
        if (digits === 0 || variable >= variableCount || (value & 3) === 0) {
          throw new Error('usage ' + k);
        }
        usageVariable[k] = variable;
        usageSections[k] = value & 3;
        k++;
        value = 0;
        digits = 0;
        if (c === 32) {
          if (label >= labelCount) throw new Error('labels');
          labelStart[++label] = k;
        }
      } else {
        const digit = c <= 57 ? c - 48 : c - 87;
        if (digit < 0 || digit >= 36) throw new Error('usage ' + k);
        value = value * 36 + digit;
        digits++;
      }
    }
    if (label !== labelCount) throw new Error('labels');
    return { count, labelCount, labelStart, usageVariable, usageSections };
  }

  // The same usages by variable (a counting sort, which keeps each
  // variable's labels ascending), with each variable's figures: the
  // translators that use it, and those where it is found in Rules and in
  // Outgoing.
  function byVariable(u, variableCount) {
    const start = new Int32Array(variableCount + 1);
    for (let k = 0; k < u.count; k++) start[u.usageVariable[k] + 1]++;
    for (let v = 0; v < variableCount; v++) start[v + 1] += start[v];
    const next = start.slice(0, variableCount);
    const label = new Int32Array(u.count);
    const sections = new Uint8Array(u.count);
    const rules = new Int32Array(variableCount);
    const outgoing = new Int32Array(variableCount);
    for (let l = 0; l < u.labelCount; l++) {
      for (let k = u.labelStart[l]; k < u.labelStart[l + 1]; k++) {
        const v = u.usageVariable[k];
        const s = u.usageSections[k];
        const at = next[v]++;
        label[at] = l;
        sections[at] = s;
        rules[v] += s & 1;
        outgoing[v] += s >> 1;
      }
    }
    return { start, label, sections, rules, outgoing };
  }

  // ---- Text -----------------------------------------------------------

  // A name or a label as it is shown: control characters as visible
  // symbols (the Control Pictures block for C0 and DEL, the code in hex
  // for C1), everything else as it is.
  function visible(text) {
    if (!kControl.test(text)) return text;
    let shown = '';
    for (const ch of text) {
      const c = ch.charCodeAt(0);
      if (c < 0x20) shown += String.fromCharCode(0x2400 + c);
      else if (c === 0x7f) shown += '\u2421';
      else if (c >= 0x80 && c <= 0x9f) shown += '<' + c.toString(16).toUpperCase() + '>';
      else shown += ch;
    }
    return shown;
  }

  // Appends `text` to `parent` as text, its control characters as marked
  // symbols (see visible).
  function appendName(parent, text) {
    if (!kControl.test(text)) {
      parent.appendChild(document.createTextNode(text));
      return;
    }
    let plain = '';
    for (const ch of text) {
      const c = ch.charCodeAt(0);
      if (c < 0x20 || (c >= 0x7f && c <= 0x9f)) {
        if (plain) parent.appendChild(document.createTextNode(plain));
        plain = '';
        const mark = element('span', 'ctl', visible(ch));
        mark.title = 'caractère de contrôle U+' + c.toString(16).toUpperCase().padStart(4, '0');
        parent.appendChild(mark);
      } else {
        plain += ch;
      }
    }
    if (plain) parent.appendChild(document.createTextNode(plain));
  }

  function element(tag, className, text) {
    const made = document.createElement(tag);
    if (className) made.className = className;
    if (text !== undefined) made.textContent = text;
    return made;
  }

  function nameElement(tag, text) {
    const made = element(tag, 'name');
    appendName(made, text);
    return made;
  }

  // A number and its noun, singular below two as French has it.
  function count(n, singular, plural) {
    return numbers.format(n) + '\u00a0' + (n < 2 ? singular : plural);
  }

  // ---- The page -------------------------------------------------------

  let data;
  let usages;
  let variables;
  const state = { view: 'variable', filter: '', page: 0 };
  // The usages that the filter keeps, as indexes into the view's order;
  // null when it keeps them all.
  let shown = null;
  let shownCount = 0;
  let shownBuffer;
  let lowerNames;
  let lowerLabels;

  function labelOf(l) {
    return data.labels.substr(l * kLabelLength, kLabelLength);
  }

  function translatorsOf(v) {
    return variables.start[v + 1] - variables.start[v];
  }

  function showFigures() {
    const name = byId('listing-name');
    name.textContent = '';
    appendName(name, data.listing);
    document.title = 'Variables de ' + visible(data.listing);
    const figures = [
      ['figure-bytes', data.bytes, count(data.bytes, 'octet', 'octets')],
      ['figure-translators', data.translators, numbers.format(data.translators)],
      ['figure-variables', data.variables.length, numbers.format(data.variables.length)],
      ['figure-pairs', usages.count, numbers.format(usages.count)],
    ];
    for (const [id, value, text] of figures) {
      const place = byId(id);
      place.textContent = text;
      place.dataset.value = String(value);
    }
  }

  function showFindings() {
    const lists = [
      ['finding-single', (v) => translatorsOf(v) === 1],
      ['finding-rules', (v) => variables.outgoing[v] === 0],
      ['finding-outgoing', (v) => variables.rules[v] === 0],
    ];
    for (const [id, test] of lists) {
      const list = byId(id).querySelector('.names');
      const fragment = document.createDocumentFragment();
      let found = 0;
      for (let v = 0; v < data.variables.length; v++) {
        if (translatorsOf(v) === 0 || !test(v)) continue;
        found++;
        const item = document.createElement('li');
        const button = nameElement('button', data.variables[v]);
        button.type = 'button';
        button.dataset.name = data.variables[v];
        button.title = 'Filtrer sur cette variable';
        item.appendChild(button);
        fragment.appendChild(item);
      }
      list.appendChild(fragment);
      const badge = byId(id + '-count');
      badge.textContent = numbers.format(found);
      badge.dataset.value = String(found);
      list.addEventListener('click', (event) => {
        const button = event.target.closest('button');
        if (button) showVariable(button.dataset.name);
      });
    }
  }

  // Filters on one variable's name, in the variable view.
  function showVariable(name) {
    const filter = byId('filter');
    filter.value = name;
    byId('view-variable').checked = true;
    state.view = 'variable';
    applyFilter();
    byId('results').scrollIntoView({ block: 'start' });
    filter.focus();
  }

  function sectionColours() {
    const style = getComputedStyle(document.documentElement);
    return ['#9aa3ad', style.getPropertyValue('--rules').trim(),
            style.getPropertyValue('--outgoing').trim(), style.getPropertyValue('--both').trim()];
  }

  // The matrix: a column per variable, a row per label, a coloured cell
  // per usage.
  function showMatrix(place) {
    const columns = data.variables.length;
    const rows = usages.labelCount;
    const width = Math.max(place.clientWidth, 320);
    // Cells as large as the width allows, within a screen's height.
    const cell = Math.max(3, Math.min(22, Math.floor((width - 70) / columns), Math.floor(720 / rows)));
    const labelText = cell >= 9;
    const left = labelText ? 66 : 4;
    const top = cell >= 9 ? 26 : 4;
    const canvas = document.createElement('canvas');
    const cssWidth = left + columns * cell + 1;
    const cssHeight = top + rows * cell + 1;
    const ratio = window.devicePixelRatio || 1;
    canvas.width = Math.ceil(cssWidth * ratio);
    canvas.height = Math.ceil(cssHeight * ratio);
    canvas.style.width = cssWidth + 'px';
    canvas.style.height = cssHeight + 'px';
    canvas.setAttribute('role', 'img');
    canvas.setAttribute('aria-label', 'Matrice de ' + count(columns, 'variable', 'variables') +
        ' (colonnes) et ' + count(rows, 'translator', 'translators') +
        ' (lignes) : une case par usage, bleue pour Rules, orange pour Outgoing,' +
        ' verte pour les deux.');
    const g = canvas.getContext('2d');
    g.scale(ratio, ratio);
    const colours = sectionColours();
    g.fillStyle = '#f4f6f8';
    g.fillRect(left, top, columns * cell, rows * cell);
    if (cell >= 6) {
      g.strokeStyle = '#e3e7eb';
      g.lineWidth = 1;
      g.beginPath();
      for (let c = 0; c <= columns; c++) {
        g.moveTo(left + c * cell + 0.5, top);
        g.lineTo(left + c * cell + 0.5, top + rows * cell);
      }
      for (let r = 0; r <= rows; r++) {
        g.moveTo(left, top + r * cell + 0.5);
        g.lineTo(left + columns * cell, top + r * cell + 0.5);
      }
      g.stroke();
    }
    const gap = cell >= 6 ? 1 : 0;
    for (let l = 0; l < rows; l++) {
      for (let k = usages.labelStart[l]; k < usages.labelStart[l + 1]; k++) {
        g.fillStyle = colours[usages.usageSections[k]];
        g.fillRect(left + usages.usageVariable[k] * cell + gap, top + l * cell + gap,
                   cell - gap, cell - gap);
      }
    }
    if (labelText) {
      const font = Math.min(12, cell - 2);
      g.fillStyle = '#1b1f24';
      g.font = font + 'px ui-monospace, Consolas, "DejaVu Sans Mono", monospace';
      g.textBaseline = 'middle';
      g.textAlign = 'right';
      for (let l = 0; l < rows; l++) {
        g.fillText(visible(labelOf(l)), left - 4, top + l * cell + cell / 2, left - 6);
      }
      g.textAlign = 'center';
      g.textBaseline = 'bottom';
      for (let v = 0; v < columns; v++) {
        g.fillText(visible(data.variables[v]), left + v * cell + cell / 2, top - 3, cell + 2);
      }
    }
    const cellAt = (event) => {
      const box = canvas.getBoundingClientRect();
      const v = Math.floor((event.clientX - box.left - left) / cell);
      const l = Math.floor((event.clientY - box.top - top) / cell);
      return v >= 0 && v < columns && l >= 0 && l < rows ? { v, l } : null;
    };
    canvas.addEventListener('mousemove', (event) => {
      const at = cellAt(event);
      if (!at) {
        canvas.title = '';
        return;
      }
      let sections = 0;
      for (let k = usages.labelStart[at.l]; k < usages.labelStart[at.l + 1]; k++) {
        if (usages.usageVariable[k] === at.v) sections = usages.usageSections[k];
      }
      canvas.title = visible(data.variables[at.v]) + ' · ' + visible(labelOf(at.l)) +
          (sections ? ' : ' + kSectionNames[sections] : '');
    });
    canvas.addEventListener('click', (event) => {
      const at = cellAt(event);
      if (at) showVariable(data.variables[at.v]);
    });
    place.appendChild(canvas);
    const caption = element('p', 'picture-caption',
        'Chaque colonne est une variable, chaque ligne un translator. ');
    caption.appendChild(element('span', 'screen-only',
        'Cliquer sur une case filtre les usages sur sa variable.'));
    place.appendChild(caption);
  }

  // The bar chart: the variables used by the most translators, each bar
  // split by where the variable was found.
  function showBars(place) {
    const order = [];
    for (let v = 0; v < data.variables.length; v++) {
      if (translatorsOf(v) > 0) order.push(v);
    }
    order.sort((a, b) => translatorsOf(b) - translatorsOf(a) || a - b);
    const top = order.slice(0, kBarCount);
    place.appendChild(element('p', 'picture-caption',
        'Trop de variables ou de translators pour une matrice (' +
        count(data.variables.length, 'variable', 'variables') + ', ' +
        count(usages.labelCount, 'translator', 'translators') +
        ') : les ' + top.length + ' variables utilisées par le plus de translators.'));
    const list = element('ul', 'bars');
    const most = top.length ? translatorsOf(top[0]) : 1;
    for (const v of top) {
      const all = translatorsOf(v);
      const both = variables.rules[v] + variables.outgoing[v] - all;
      const parts = [[1, all - variables.outgoing[v]], [3, both], [2, all - variables.rules[v]]];
      const item = document.createElement('li');
      item.dataset.name = data.variables[v];
      item.appendChild(nameElement('code', data.variables[v]));
      const bar = element('span', 'bar');
      bar.setAttribute('role', 'img');
      bar.setAttribute('aria-label', 'Rules seulement ' + parts[0][1] + ', les deux ' +
          parts[1][1] + ', Outgoing seulement ' + parts[2][1]);
      for (const [sections, n] of parts) {
        const segment = element('span', 's' + sections);
        segment.style.width = (100 * n / most) + '%';
        bar.appendChild(segment);
      }
      item.appendChild(bar);
      item.appendChild(element('span', 'n', count(all, 'translator', 'translators')));
      list.appendChild(item);
    }
    place.appendChild(list);
  }

  // One bar for all usages, split by where they were found.
  function showSectionShares(place) {
    const shares = [0, 0, 0, 0];
    for (let k = 0; k < usages.count; k++) shares[usages.usageSections[k]]++;
    const line = element('div', 'shares');
    const bar = element('span', 'bar');
    const words = [];
    for (const sections of [1, 3, 2]) {
      const segment = element('span', 's' + sections);
      segment.style.width = (100 * shares[sections] / usages.count) + '%';
      bar.appendChild(segment);
      words.push(kSectionNames[sections] + '\u00a0: ' + numbers.format(shares[sections]) +
                 '\u00a0(' + Math.round(100 * shares[sections] / usages.count) + '\u00a0%)');
    }
    line.appendChild(bar);
    const text = element('p', 'picture-caption', 'Usages trouvés dans ' + words.join(' · '));
    text.id = 'section-shares';
    line.appendChild(text);
    bar.setAttribute('aria-hidden', 'true');
    place.appendChild(line);
  }

  function showPicture() {
    const place = byId('picture');
    if (usages.count > 0) showSectionShares(place);
    if (usages.count === 0) {
      place.appendChild(element('p', 'empty', 'Aucun usage.'));
    } else if (data.variables.length <= kMatrixLimit && usages.labelCount <= kMatrixLimit) {
      showMatrix(place);
    } else {
      showBars(place);
    }
  }

  // ---- Filter and pages ----------------------------------------------

  // Keeps the usages whose variable or label starts with the filter's
  // text, the case of letters aside.
  function applyFilter() {
    state.filter = byId('filter').value;
    state.page = 0;
    const started = performance.now();
    selectUsages();
    renderPage();
    times.lastFilter = performance.now() - started;
  }

  function selectUsages() {
    const prefix = state.filter.toLowerCase();
    if (prefix === '') {
      shown = null;
      shownCount = usages.count;
      return;
    }
    if (!lowerNames) {
      lowerNames = data.variables.map((name) => name.toLowerCase());
      lowerLabels = data.labels.toLowerCase();
      shownBuffer = new Int32Array(usages.count);
    }
    const variableCount = data.variables.length;
    const nameMatch = new Uint8Array(variableCount);
    for (let v = 0; v < variableCount; v++) nameMatch[v] = lowerNames[v].startsWith(prefix) ? 1 : 0;
    const labelMatch = new Uint8Array(usages.labelCount);
    if (prefix.length <= kLabelLength) {
      if (lowerLabels.length === data.labels.length) {
        for (let l = 0; l < usages.labelCount; l++) {
          labelMatch[l] = lowerLabels.startsWith(prefix, l * kLabelLength) ? 1 : 0;
        }
      } else {
        for (let l = 0; l < usages.labelCount; l++) {
          labelMatch[l] = labelOf(l).toLowerCase().startsWith(prefix) ? 1 : 0;
        }
      }
    }
    let n = 0;
    if (state.view === 'variable') {
      for (let v = 0; v < variableCount; v++) {
        const end = variables.start[v + 1];
        for (let k = variables.start[v]; k < end; k++) {
          if (nameMatch[v] || labelMatch[variables.label[k]]) shownBuffer[n++] = k;
        }
      }
    } else {
      for (let l = 0; l < usages.labelCount; l++) {
        const end = usages.labelStart[l + 1];
        for (let k = usages.labelStart[l]; k < end; k++) {
          if (labelMatch[l] || nameMatch[usages.usageVariable[k]]) shownBuffer[n++] = k;
        }
      }
    }
    shown = shownBuffer;
    shownCount = n;
  }

  // The group (variable or label) that the usage at `k` of a view belongs
  // to, from the view's group starts.
  function groupOf(start, k) {
    let low = 0;
    let high = start.length - 2;
    while (low < high) {
      const middle = (low + high + 1) >> 1;
      if (start[middle] <= k) low = middle;
      else high = middle - 1;
    }
    return low;
  }

  function groupHeading(group, continued) {
    const heading = document.createElement('h3');
    if (state.view === 'variable') {
      const name = data.variables[group];
      heading.appendChild(nameElement('code', name));
      const all = translatorsOf(group);
      const figures = element('span', 'group-figures',
          count(all, 'translator', 'translators') + ' · R\u00a0' +
          numbers.format(variables.rules[group]) + ' · O\u00a0' +
          numbers.format(variables.outgoing[group]));
      figures.title = 'utilisée par ' + count(all, 'translator', 'translators') + ', dans Rules pour ' +
          numbers.format(variables.rules[group]) + ', dans Outgoing pour ' +
          numbers.format(variables.outgoing[group]);
      heading.appendChild(figures);
      if (all === 1) heading.appendChild(element('span', 'flag', 'un seul'));
      if (variables.outgoing[group] === 0) heading.appendChild(element('span', 'flag', 'sans Outgoing'));
      if (variables.rules[group] === 0) heading.appendChild(element('span', 'flag', 'sans Rules'));
    } else {
      heading.appendChild(nameElement('code', labelOf(group)));
      const all = usages.labelStart[group + 1] - usages.labelStart[group];
      heading.appendChild(element('span', 'group-figures', count(all, 'variable', 'variables')));
    }
    if (continued) heading.appendChild(element('span', 'group-figures', '(suite)'));
    return heading;
  }

  function renderPage() {
    const started = performance.now();
    const pages = Math.max(1, Math.ceil(shownCount / kPageUsages));
    state.page = Math.min(Math.max(state.page, 0), pages - 1);
    const from = state.page * kPageUsages;
    const to = Math.min(shownCount, from + kPageUsages);
    const byVariableView = state.view === 'variable';
    const start = byVariableView ? variables.start : usages.labelStart;
    const fragment = document.createDocumentFragment();
    let group = -1;
    let list = null;
    for (let i = from; i < to; i++) {
      const k = shown ? shown[i] : i;
      if (k >= start[group + 1] || group < 0) {
        group = groupOf(start, k);
        const section = element('section', 'group');
        const previous = i > 0 ? (shown ? shown[i - 1] : i - 1) : -1;
        section.appendChild(groupHeading(group, i === from && previous >= start[group]));
        list = element('ul', 'usages');
        section.appendChild(list);
        fragment.appendChild(section);
      }
      const variable = byVariableView ? group : usages.usageVariable[k];
      const label = byVariableView ? variables.label[k] : group;
      const sections = byVariableView ? variables.sections[k] : usages.usageSections[k];
      const item = element('li', 'usage s' + sections);
      item.dataset.variable = data.variables[variable];
      item.dataset.translator = labelOf(label);
      item.appendChild(byVariableView ? nameElement('span', labelOf(label))
                                      : nameElement('span', data.variables[variable]));
      const mark = element('span', 'mark', kMarks[sections]);
      mark.title = kSectionNames[sections];
      item.appendChild(mark);
      list.appendChild(item);
    }
    const results = byId('results');
    results.textContent = '';
    if (shownCount === 0) {
      results.appendChild(element('p', 'empty', usages.count === 0
          ? 'Ce listing n\u2019a aucun usage.'
          : 'Aucun usage ne correspond à «\u00a0' + visible(state.filter) + '\u00a0».'));
    }
    results.appendChild(fragment);

    const counter = byId('match-count');
    counter.dataset.count = String(shownCount);
    counter.dataset.filter = state.filter;
    counter.textContent = state.filter === ''
        ? count(shownCount, 'usage', 'usages')
        : count(shownCount, 'usage correspond', 'usages correspondent') +
          ' à «\u00a0' + visible(state.filter) + '\u00a0»';
    byId('page-position').textContent = shownCount === 0 ? '' :
        'Usages ' + numbers.format(from + 1) + ' à ' + numbers.format(to) +
        ' · page ' + numbers.format(state.page + 1) + ' sur ' + numbers.format(pages);
    byId('page-first').disabled = state.page === 0;
    byId('page-previous').disabled = state.page === 0;
    byId('page-next').disabled = state.page >= pages - 1;
    byId('page-last').disabled = state.page >= pages - 1;
    times.lastRender = performance.now() - started;
  }

  function goToPage(page) {
    state.page = page;
    renderPage();
  }

  function connectControls() {
    const filter = byId('filter');
    filter.addEventListener('input', applyFilter);
    filter.addEventListener('keydown', (event) => {
      if (event.key === 'Escape' && filter.value !== '') {
        filter.value = '';
        applyFilter();
        event.preventDefault();
      }
    });
    byId('controls').addEventListener('submit', (event) => event.preventDefault());
    // Not every browser moves the keyboard to the target of a link.
    document.querySelector('.skip').addEventListener('click', (event) => {
      event.preventDefault();
      filter.focus();
    });
    for (const radio of document.querySelectorAll('input[name="view"]')) {
      radio.addEventListener('change', () => {
        state.view = radio.value;
        applyFilter();
      });
    }
    byId('page-first').addEventListener('click', () => goToPage(0));
    byId('page-previous').addEventListener('click', () => goToPage(state.page - 1));
    byId('page-next').addEventListener('click', () => goToPage(state.page + 1));
    byId('page-last').addEventListener('click', () => goToPage(Infinity));
    // "/" anywhere but in a field takes the keyboard to the filter.
    document.addEventListener('keydown', (event) => {
      const target = event.target;
      if (event.key === '/' && !event.ctrlKey && !event.altKey && !event.metaKey &&
          !(target instanceof HTMLInputElement)) {
        event.preventDefault();
        filter.focus();
        filter.select();
      }
    });
  }

  function main() {
    try {
      data = JSON.parse(byId('listvars-data').textContent);
      times.parsed = performance.now();
      usages = decodeUsages(data);
      variables = byVariable(usages, data.variables.length);
      times.decoded = performance.now();
    } catch (error) {
      const notice = byId('load-error');
      notice.textContent = 'Les données de cette page sont illisibles (' + error.message + ').';
      notice.hidden = false;
      document.documentElement.dataset.state = 'error';
      return;
    }
    showFigures();
    connectControls();
    // The browser may keep what was typed when the page is opened again.
    state.view = byId('view-translator').checked ? 'translator' : 'variable';
    applyFilter();
    times.firstRows = performance.now();
    showFindings();
    showPicture();
    times.ready = performance.now();
    document.documentElement.dataset.state = 'ready';
  }

  main();
})();
