// In-page measurements of the shell's and the settings pages' layout, shared by the Chromium check
// (tests/browser/layoutShell.test.mjs) and the real-window check (tests/e2e/layout_shell.test.mjs).
// Each function is passed to the page as its source, so it must stay self-contained. Each answers a
// list of fault texts, empty when the layout holds.

// The shown page: its heading's left edge against `edge` (the first page's, or null to answer it),
// on a page that `keepsPadding` the main element's bottom padding under the content at the end of
// its scroll, and on a page that `mustFit` no scrolling at all. Answers { edge, faults }.
export function pageFaults({ edge, mustFit, keepsPadding }) {
  const faults = [];
  const main = document.querySelector('.workspace > main');
  const name = document.querySelector('.page-heading h1').textContent;
  const left = Math.round(document.querySelector('.page-heading h1').getBoundingClientRect().left);
  if (edge !== null && left !== edge) faults.push(`"${name}": heading at x = ${left}, not ${edge}`);
  const overflow = main.scrollHeight - main.clientHeight;
  if (mustFit && overflow > 0) faults.push(`"${name}": ${main.scrollHeight}px of content in ${main.clientHeight}px`);
  if (keepsPadding && overflow > 0) {
    const { scrollTop } = main;
    main.scrollTop = main.scrollHeight;
    const padding = parseFloat(getComputedStyle(main).paddingBottom);
    const inner = main.getBoundingClientRect().top + main.clientTop + main.clientHeight;
    const content = Math.max(...[...main.querySelectorAll('.page-content > *')].map((element) => element.getBoundingClientRect().bottom));
    if (inner - content < padding - 0.5) faults.push(`"${name}": ${Math.round(inner - content)}px below the content at the end of the scroll, not ${padding}px`);
    main.scrollTop = scrollTop;
  }
  return { edge: edge ?? left, faults };
}

// The device page: the saved values of one row level with each other, every mode choice whole and
// the gain's button level with its slider.
export function deviceFaults() {
  const faults = [];
  const slider = document.querySelector('.radio-panel .gain-slider');
  const save = slider?.closest('.setting-controls').querySelector(':scope > .btn');
  if (slider && save) {
    const middle = (element) => { const box = element.getBoundingClientRect(); return Math.round(box.top + box.height / 2); };
    if (Math.abs(middle(save) - middle(slider)) > 1) faults.push(`the gain's button centred at ${middle(save)}px, its slider at ${middle(slider)}px`);
  }
  const rows = new Map();
  for (const value of document.querySelectorAll('.saved-configuration dd')) {
    const row = Math.round(value.parentElement.getBoundingClientRect().top);
    rows.set(row, [...(rows.get(row) ?? []), Math.round(value.getBoundingClientRect().bottom)]);
  }
  for (const bottoms of rows.values()) {
    if (new Set(bottoms).size > 1) faults.push(`saved values of one row end at ${[...new Set(bottoms)].join(', ')}`);
  }
  const select = document.querySelector('.auto-form select');
  const style = getComputedStyle(select);
  const measure = document.createElement('canvas').getContext('2d');
  measure.font = `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
  for (const option of select.options) {
    if (option.disabled) continue;
    const room = select.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    const width = measure.measureText(option.textContent).width;
    if (width > room + 0.5) faults.push(`mode "${option.textContent}" is ${Math.ceil(width)}px in ${Math.floor(room)}px`);
  }
  return faults;
}

// The theme cards: samples of one height in the density's proportion (2.2 times as wide as high,
// 2.5 in compact) showing their lines whole, names on one line and level with each other in each
// row of cards.
export function themeCardFaults() {
  const faults = [];
  const cards = [...document.querySelectorAll('.theme-option')];
  const rows = new Map();
  const proportion = document.documentElement.dataset.density === 'compact' ? 2.5 : 2.2;
  for (const card of cards) {
    const sample = card.querySelector('.theme-sample').getBoundingClientRect();
    const content = card.querySelector('.sample-content');
    const name = card.querySelector('.theme-name strong');
    const label = name.textContent;
    if (Math.abs(sample.width / sample.height - proportion) > 0.05) {
      faults.push(`"${label}": a sample of ${Math.round(sample.width)} x ${Math.round(sample.height)}px, not ${proportion} : 1`);
    }
    for (const line of content.children) {
      if (line.getBoundingClientRect().bottom > content.getBoundingClientRect().bottom - content.clientTop + 0.5) {
        faults.push(`"${label}": a sample line is cut`);
        break;
      }
    }
    const range = document.createRange();
    range.selectNodeContents(name);
    const lines = new Set([...range.getClientRects()].map((rect) => Math.round(rect.bottom))).size;
    if (lines > 1) faults.push(`"${label}" takes ${lines} lines`);
    const row = Math.round(card.getBoundingClientRect().top);
    rows.set(row, [...(rows.get(row) ?? []), { label, sample: Math.round(sample.height), name: Math.round(name.getBoundingClientRect().top) }]);
  }
  for (const row of rows.values()) {
    if (new Set(row.map(({ sample }) => sample)).size > 1) faults.push(`samples of heights ${row.map(({ label, sample }) => `${label} ${sample}`).join(', ')}`);
    if (new Set(row.map(({ name }) => name)).size > 1) faults.push(`names at ${row.map(({ label, name }) => `${label} ${name}`).join(', ')}`);
  }
  return faults;
}

// The sidebar: the brand name and every navigation label on one line, and no separator of the
// product line at the start or the end of a line.
export function sidebarFaults() {
  const faults = [];
  const range = document.createRange();
  const lineCount = (element) => {
    range.selectNodeContents(element);
    return new Set([...range.getClientRects()].filter((rect) => rect.width > 0).map((rect) => Math.round(rect.bottom))).size;
  };
  for (const element of document.querySelectorAll('.brand-copy strong, .sidebar .nav-item > span')) {
    const lines = lineCount(element);
    if (lines > 1) faults.push(`"${element.textContent}" takes ${lines} lines`);
  }
  // A separator written in the text ends or starts a line when the characters around it sit on
  // other lines; one drawn before a part shows only when it lies inside the line's clipped box.
  const line = document.querySelector('.brand-copy small');
  const box = line.getBoundingClientRect();
  const bottomAt = (node, index) => {
    range.setStart(node, index);
    range.setEnd(node, index + 1);
    return Math.round(range.getBoundingClientRect().bottom);
  };
  const walker = document.createTreeWalker(line, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    for (const match of node.data.matchAll(/·/g)) {
      const around = [node.data.slice(0, match.index).search(/\S\s*$/), match.index + 1 + node.data.slice(match.index + 1).search(/\S/)];
      if (around.some((index) => index >= 0 && index < node.data.length && bottomAt(node, index) !== bottomAt(node, match.index))) {
        faults.push(`a separator ends or starts a line of "${line.textContent}"`);
      }
    }
  }
  // The version keeps the motto's line; the active item's chevron stands clear of its label.
  const version = [...document.querySelectorAll('.version > *')].map((part) => Math.round(part.getBoundingClientRect().top));
  if (new Set(version).size > 1) faults.push(`the version line takes ${new Set(version).size} lines`);
  const active = document.querySelector('.sidebar .nav-item.active');
  const chevron = active?.querySelector(':scope > svg:last-child:not(:first-child)');
  if (chevron) {
    range.selectNodeContents(active.querySelector(':scope > span'));
    const ink = [...chevron.querySelectorAll('path, polyline')].map((mark) => mark.getBoundingClientRect().left);
    const gap = Math.min(...ink) - range.getBoundingClientRect().right;
    if (gap < 8) faults.push(`the chevron ${Math.round(gap)}px after "${active.textContent}"`);
  }
  for (const part of line.children) {
    const separator = getComputedStyle(part, '::before');
    if (separator.content === 'none' || separator.content === 'normal') continue;
    const shown = getComputedStyle(line).overflowX === 'visible' || part.getBoundingClientRect().right - parseFloat(separator.right) > box.left + 0.5;
    if (shown && part.getBoundingClientRect().left - box.left < 1) faults.push(`a separator starts the line "${part.textContent}"`);
  }
  return faults;
}

// The sidebar's controls that take the focus: while it is a closed drawer there must be none.
export function drawerFocusables() {
  const drawer = document.querySelector('.sidebar');
  const before = document.activeElement;
  const taken = [];
  for (const element of drawer.querySelectorAll('button, a[href], input, select, [tabindex]')) {
    element.focus();
    if (document.activeElement === element) taken.push(element.textContent.trim() || element.getAttribute('aria-label'));
  }
  if (before instanceof HTMLElement) before.focus();
  else document.activeElement?.blur?.();
  return taken;
}

// Where the focus is: inside the drawer, on the menu button, or elsewhere; and whether the drawer
// is open.
export function drawerState() {
  const drawer = document.querySelector('.sidebar');
  const focus = document.activeElement;
  return {
    open: drawer.classList.contains('open'),
    focus: drawer.contains(focus) ? 'drawer' : focus?.classList.contains('mobile-menu') ? 'menu button' : focus?.tagName.toLowerCase() ?? 'none',
  };
}

// Chinese text inside `selector` that breaks between two ideographs, that is inside a clause, where
// it may cut a word in two.
export function clauseBreakFaults(selector) {
  const faults = [];
  const range = document.createRange();
  const ideograph = /[\u3400-\u9fff]/;
  const bottomAt = (node, index) => {
    range.setStart(node, index);
    range.setEnd(node, index + 1);
    return Math.round(range.getBoundingClientRect().bottom);
  };
  for (const element of document.querySelectorAll(selector)) {
    const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      for (let index = 0; index + 1 < node.data.length; index += 1) {
        const [before, after] = [node.data[index], node.data[index + 1]];
        if (ideograph.test(before) && ideograph.test(after) && bottomAt(node, index) !== bottomAt(node, index + 1)) {
          faults.push(`"${before} / ${after}" in "${node.data.slice(0, 24)}…"`);
        }
      }
    }
  }
  return faults;
}

// Labels, headings, tags and short descriptions broken inside a word: a Latin word (with its
// hyphens and digits, as in "UTF-16LE") or a Chinese word as the engine's word segmenter finds it
// that spreads over two lines. Data values, which wrap anywhere by design, are left out.
export function brokenWordFaults() {
  const faults = [];
  const range = document.createRange();
  const segmenter = new Intl.Segmenter('zh', { granularity: 'word' });
  const ideographs = /[\u3400-\u9fff]{2,}/;
  const lines = (node, start, end) => {
    range.setStart(node, start);
    range.setEnd(node, end);
    return new Set([...range.getClientRects()].filter((rect) => rect.width > 0).map((rect) => Math.round(rect.bottom))).size;
  };
  const labels = 'label, button, h1, h2, h3, dt, .tag, .theme-description, .section-meta, .inline-warning, .control-heading, .product-help';
  const data = '.mono, code, pre, textarea, .byte-reading-value, .log-table, .serial-option-copy, .sr-only, [hidden]';
  const seen = new Set();
  for (const element of document.querySelectorAll(labels)) {
    if (element.closest(data) || element.getClientRects().length === 0) continue;
    const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (seen.has(node) || node.parentElement.closest(data)) continue;
      seen.add(node);
      const words = [...node.data.matchAll(/[A-Za-z0-9]+(?:[-.'’][A-Za-z0-9]+)*/g)].map((match) => [match.index, match[0]]);
      for (const { segment, index, isWordLike } of segmenter.segment(node.data)) {
        if (isWordLike && ideographs.test(segment)) words.push([index, segment]);
      }
      for (const [index, word] of words) {
        if (word.length > 1 && lines(node, index, index + word.length) > 1) faults.push(`"${word}" broken over two lines in "${node.data.trim().slice(0, 30)}"`);
      }
    }
  }
  return faults;
}
