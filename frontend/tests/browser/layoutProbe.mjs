// The layout checks that need the engine's own drawing: in-page probes (self-contained functions
// for `page.evaluate` or a WebDriver script) and the steps that walk the pages with them. The
// browser test runs them in Chromium, the real-window test in the program's web view; both hand
// in a driver with `evaluate(probe, argument)`, `click(selector)`, `key('Escape')`,
// `resize([width, height])`, `settle()` and, if it keeps pictures, `look(name)`.

// The probe: answers one text per fault found on the page as it stands.
//
// - A text button shows a border or a fill; ghost and icon buttons are plain by design.
// - No box that clips or scrolls cuts the focus ring of a control inside it: at some scroll
//   position the whole ring (its outline width and offset outside the control) shows.
// - The latest frame pane shows whole lines; the memory page's readings boxes show their first two
//   readings whole, the block decoder's at least one and none cut at its edge; the traffic list
//   shows two whole rows and no row cut at its edge.
// - An empty field shows its placeholder whole.
// - A read block's dot in the memory map stays clear of the digits' ink; the legend shows the marks
//   the cells show, and the manufacturer block carries the mark of the other protected blocks.
// - The buttons and the headings of the workbench's control panels are level.
// - The logs table leaves no empty band after its columns; the export dialog never scrolls sideways.
export function layoutProbe() {
  const faults = [];
  const styles = new Map();
  const styleOf = (element, pseudo = null) => {
    const key = pseudo ? `${pseudo}` : '';
    if (!styles.has(element)) styles.set(element, new Map());
    const own = styles.get(element);
    if (!own.has(key)) own.set(key, getComputedStyle(element, pseudo));
    return own.get(key);
  };
  const shown = (element) => {
    if (element.closest('.sr-only, [hidden], [aria-hidden="true"], .toast') || element.getClientRects().length === 0) return false;
    const sidebar = document.querySelector('.sidebar');
    if (sidebar?.contains(element) && sidebar.getBoundingClientRect().right <= 0) return false;
    const style = styleOf(element);
    return style.visibility === 'visible' && Number(style.opacity) > 0;
  };
  const describe = (element) => {
    const classes = typeof element.className === 'string' && element.className.trim()
      ? `.${element.className.trim().split(/\s+/).join('.')}` : '';
    const text = (element.getAttribute('aria-label') || element.textContent || element.value || '').trim().slice(0, 30);
    return `${element.tagName.toLowerCase()}${classes} "${text}"`;
  };
  const round = (value) => Math.round(value * 10) / 10;
  const rgba = (css) => {
    const probe = document.createElement('canvas').getContext('2d');
    probe.fillStyle = '#000';
    probe.fillStyle = css;
    const value = probe.fillStyle;
    if (value.startsWith('#')) return [1, 3, 5].map((at) => parseInt(value.slice(at, at + 2), 16)).concat(1);
    const parts = value.match(/[\d.]+/g).map(Number);
    return [parts[0], parts[1], parts[2], parts[3] ?? 1];
  };
  const visible = (css) => rgba(css)[3] > 0.05;
  const sameColour = (a, b) => rgba(a).every((channel, index) => Math.abs(channel - rgba(b)[index]) < (index === 3 ? 0.05 : 3));
  const backdrop = (element) => {
    for (let node = element.parentElement; node; node = node.parentElement) {
      const colour = styleOf(node).backgroundColor;
      if (visible(colour)) return colour;
    }
    return 'rgb(255, 255, 255)';
  };

  // Text buttons look like buttons.
  for (const button of document.querySelectorAll('.btn, .button')) {
    if (!shown(button) || button.matches('.btn-ghost, .ghost, .icon-button, .text-button, .segmented > *')) continue;
    const style = styleOf(button);
    const behind = backdrop(button);
    const bordered = parseFloat(style.borderTopWidth) >= 1 && visible(style.borderTopColor) && !sameColour(style.borderTopColor, behind);
    const filled = visible(style.backgroundColor) && !sameColour(style.backgroundColor, behind);
    if (!bordered && !filled) faults.push(`a button without border or fill: ${describe(button)}`);
  }

  // Focus rings inside the nearest box that clips them within the page (the page's own scrolling
  // and the shell keep their padding round the content). A control's ring is the one the sheet's
  // own keyboard-focus rules give it: the last matching rule's outline width and offset (the
  // engines differ in whether a focus by script counts as keyboard focus, so none is focused).
  const topLevel = (list) => {
    const parts = [];
    let depth = 0;
    let from = 0;
    [...list].forEach((character, at) => {
      if (character === '(') depth += 1;
      else if (character === ')') depth -= 1;
      else if (character === ',' && depth === 0) { parts.push(list.slice(from, at)); from = at + 1; }
    });
    return [...parts, list.slice(from)].map((part) => part.trim());
  };
  const ringRules = [];
  const collect = (rules) => {
    for (const rule of rules) {
      if (rule instanceof CSSLayerBlockRule) continue;
      if (rule instanceof CSSStyleRule && rule.selectorText.includes(':focus-visible')) {
        const width = rule.style.outlineWidth || /(?:^|\s)(\d+(?:\.\d+)?)px/.exec(rule.style.outline)?.[1];
        const offset = rule.style.outlineOffset;
        const selectors = topLevel(rule.selectorText).filter((selector) => /:focus-visible(?![^(]*\))/.test(selector))
          .map((selector) => selector.replaceAll(':focus-visible', ''));
        if (selectors.length > 0 && (width || offset)) ringRules.push({ selectors, width: width ? parseFloat(width) : null, offset: offset ? parseFloat(offset) : null });
      } else if (rule.cssRules && !(rule instanceof CSSStyleRule)) {
        if (!(rule instanceof CSSMediaRule) || matchMedia(rule.conditionText ?? rule.media.mediaText).matches) collect(rule.cssRules);
      }
    }
  };
  for (const sheet of document.styleSheets) collect(sheet.cssRules);
  const ringOf = (element) => {
    let width = null;
    let offset = 0;
    for (const rule of ringRules) {
      if (!rule.selectors.some((selector) => { try { return element.matches(selector || '*'); } catch { return false; } })) continue;
      if (rule.width !== null) width = rule.width;
      if (rule.offset !== null) offset = rule.offset;
    }
    return width === null ? null : width + offset;
  };
  const focusables = [...document.querySelectorAll('button, input:not([type="hidden"]), select, textarea, a[href], [tabindex]:not([tabindex="-1"])')]
    .filter((element) => shown(element) && !element.disabled && element.getBoundingClientRect().width > 0);
  for (const element of focusables) {
    let clip = null;
    for (let node = element.parentElement; node && !node.matches('main, .workspace, .app-shell, body, html'); node = node.parentElement) {
      const style = styleOf(node);
      if (style.overflowX !== 'visible' || style.overflowY !== 'visible') { clip = { node, style }; break; }
    }
    const ring = clip && ringOf(element);
    if (!ring || ring <= 0) continue;
    const { node, style } = clip;
    const box = element.getBoundingClientRect();
    const outer = node.getBoundingClientRect();
    for (const [overflow, start, end, from, client, scrolled, whole] of [
      [style.overflowX, box.left - ring, box.right + ring, outer.left + node.clientLeft, node.clientWidth, node.scrollLeft, node.scrollWidth],
      [style.overflowY, box.top - ring, box.bottom + ring, outer.top + node.clientTop, node.clientHeight, node.scrollTop, node.scrollHeight]]) {
      if (overflow === 'visible') continue;
      const scrolls = (overflow === 'auto' || overflow === 'scroll') && whole > client + 1;
      const low = scrolls ? from - scrolled : from;
      const high = low + (scrolls ? whole : client);
      if (start < low - 0.5 || end > high + 0.5) {
        faults.push(`focus ring cut by ${describe(node)} at ${round(Math.max(low - start, end - high))}px: ${describe(element)}`);
        break;
      }
    }
  }

  // Whole lines and rows, in the part of their box that the boxes round it within the page leave in
  // view (as they stand, without scrolling them; the page's own scrolling is left out).
  const clientBox = (node) => {
    const outer = node.getBoundingClientRect();
    let top = outer.top + node.clientTop;
    let bottom = top + node.clientHeight;
    for (let around = node.parentElement; around && !around.matches('main'); around = around.parentElement) {
      const style = styleOf(around);
      if (style.overflowY === 'visible') continue;
      const box = around.getBoundingClientRect();
      top = Math.max(top, box.top + around.clientTop);
      bottom = Math.min(bottom, box.top + around.clientTop + around.clientHeight);
    }
    return { top, bottom };
  };
  for (const pane of document.querySelectorAll('.traffic-detail')) {
    if (!shown(pane)) continue;
    const room = clientBox(pane);
    const walker = document.createTreeWalker(pane, NodeFilter.SHOW_TEXT);
    const range = document.createRange();
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (!node.data.trim() || !shown(node.parentElement)) continue;
      range.selectNodeContents(node);
      for (const line of range.getClientRects()) {
        if (line.width < 1) continue;
        const inside = Math.min(line.bottom, room.bottom) - Math.max(line.top, room.top);
        if (inside > 1 && inside < line.height - 1) faults.push(`a line cut to ${round(inside)} of ${round(line.height)}px in ${describe(pane)}`);
      }
    }
  }
  const wholeInside = (container, selector, wanted, what) => {
    if (!shown(container)) return;
    const room = clientBox(container);
    const items = [...container.querySelectorAll(selector)].filter(shown);
    const whole = items.filter((item) => {
      const box = item.getBoundingClientRect();
      return box.top >= room.top - 0.5 && box.bottom <= room.bottom + 0.5;
    }).length;
    if (whole < Math.min(wanted, items.length)) {
      faults.push(`${whole} whole ${what} in ${round(room.bottom - room.top)}px: ${describe(container)}`);
    }
  };
  for (const readings of document.querySelectorAll('.byte-readings')) {
    if (readings.scrollTop === 0 && !readings.closest('.latest-data')) wholeInside(readings, '.byte-reading', 2, 'readings');
  }
  for (const readings of document.querySelectorAll('.latest-data .byte-readings')) {
    if (readings.scrollTop !== 0 || !shown(readings)) continue;
    const room = clientBox(readings);
    const readingBoxes = [...readings.querySelectorAll('.byte-reading')].map((reading) => reading.getBoundingClientRect());
    if (readingBoxes.length > 0 && readingBoxes[0].bottom > room.bottom + 0.5) faults.push(`no whole reading in ${round(room.bottom - room.top)}px`);
    for (const box of readingBoxes) {
      const inside = Math.min(box.bottom, room.bottom) - Math.max(box.top, room.top);
      if (inside > 0.5 && inside < box.height - 0.5) faults.push(`a reading cut to ${round(inside)} of ${round(box.height)}px`);
    }
  }
  for (const stream of document.querySelectorAll('.traffic-stream')) {
    if (stream.scrollTop !== 0 || !shown(stream)) continue;
    wholeInside(stream, '.traffic-row', 2, 'rows');
    const room = clientBox(stream);
    for (const row of stream.querySelectorAll('.traffic-row')) {
      const box = row.getBoundingClientRect();
      const inside = Math.min(box.bottom, room.bottom) - Math.max(box.top, room.top);
      if (inside > 0.5 && inside < box.height - 0.5) faults.push(`a traffic row cut to ${round(inside)} of ${round(box.height)}px`);
    }
  }

  // Placeholders.
  const measure = document.createElement('canvas').getContext('2d');
  for (const input of document.querySelectorAll('input[placeholder]')) {
    if (!shown(input) || input.value !== '') continue;
    const style = styleOf(input);
    measure.font = `${style.fontStyle} ${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
    const width = measure.measureText(input.placeholder).width;
    const room = input.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    if (width > room + 0.5) faults.push(`placeholder cut, ${Math.ceil(width)}px in ${Math.floor(room)}px: ${describe(input)}`);
  }

  // The memory map's marks.
  for (const cell of document.querySelectorAll('.block-cell.has-data')) {
    if (!shown(cell)) continue;
    const dot = styleOf(cell, '::after');
    const box = cell.getBoundingClientRect();
    const dotLeft = box.right - cell.clientLeft - parseFloat(dot.right) - parseFloat(dot.width);
    const dotTop = box.top + cell.clientTop + parseFloat(dot.top);
    const text = [...cell.childNodes].find((node) => node.nodeType === Node.TEXT_NODE && node.data.trim());
    const range = document.createRange();
    range.selectNodeContents(text);
    const glyphs = range.getBoundingClientRect();
    const style = styleOf(cell);
    measure.font = `${style.fontStyle} ${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
    const metrics = measure.measureText(text.data);
    const baseline = glyphs.top + metrics.fontBoundingBoxAscent;
    const ink = {
      left: glyphs.left - metrics.actualBoundingBoxLeft, right: glyphs.left + metrics.actualBoundingBoxRight,
      top: baseline - metrics.actualBoundingBoxAscent, bottom: baseline + metrics.actualBoundingBoxDescent,
    };
    const across = Math.max(dotLeft - ink.right, ink.left - dotLeft - parseFloat(dot.width));
    const down = Math.max(ink.top - dotTop - parseFloat(dot.height), dotTop - ink.bottom);
    if (across < 1 && down < 1) faults.push(`the read dot touches the digits of ${describe(cell)}`);
  }
  const legend = document.querySelector('.memory-map-legend');
  const cells = [...document.querySelectorAll('.block-cell')].filter(shown);
  if (legend && shown(legend) && cells.length === 64) {
    const lockShown = (element) => [...element.querySelectorAll('svg')].some((icon) => icon.getClientRects().length > 0);
    if (lockShown(legend) && !cells.some(lockShown)) faults.push('the legend shows a lock that no cell shows');
    const mark = (cell) => `${lockShown(cell) ? 'a lock' : 'no lock'}, bottom border ${styleOf(cell).borderBottomWidth} ${styleOf(cell).borderBottomColor}`;
    if (mark(cells[0]) !== mark(cells[3])) faults.push(`block 0 is marked with ${mark(cells[0])}, a trailer with ${mark(cells[3])}`);
  }

  // The control panels' buttons.
  const levels = new Set([...document.querySelectorAll('.control-panel .control-bottom > .btn')].filter(shown)
    .map((button) => Math.round(button.getBoundingClientRect().top)));
  if (levels.size > 1) faults.push(`the control panels' buttons at ${[...levels].join(', ')}px`);
  const headings = new Set([...document.querySelectorAll('.control-panel .control-heading h3')].filter(shown)
    .map((heading) => Math.round(heading.getBoundingClientRect().top)));
  if (headings.size > 1) faults.push(`the control panels' headings at ${[...headings].join(', ')}px`);

  // The logs table and the export dialog.
  const head = document.querySelector('.logs-page .log-table thead tr');
  if (head && shown(head)) {
    const cells = [...head.children];
    const band = head.getBoundingClientRect().right - cells.at(-1).getBoundingClientRect().right;
    if (band > 1) faults.push(`an empty band of ${round(band)}px after the logs table's columns`);
  }
  const dialog = document.querySelector('.log-export-dialog[open]');
  if (dialog && dialog.scrollWidth > dialog.clientWidth && ['auto', 'scroll'].includes(styleOf(dialog).overflowX)) faults.push(`the export dialog scrolls sideways: ${dialog.scrollWidth}px in ${dialog.clientWidth}px`);
  return faults;
}

// The memory page while a block is composed as text: the page itself does not scroll (the block
// section does), and the readings box still holds two whole readings.
export function composeProbe() {
  const faults = [];
  const main = document.querySelector('main');
  if (main.scrollHeight > main.clientHeight + 1) faults.push(`the page scrolls, ${main.scrollHeight}px in ${main.clientHeight}px`);
  const readings = document.querySelector('.memory-block-section .byte-readings');
  const room = readings.getBoundingClientRect().top + readings.clientTop + readings.clientHeight;
  const whole = [...readings.querySelectorAll('.byte-reading')].filter((reading) => reading.getBoundingClientRect().bottom <= room + 0.5).length;
  if (whole < 2) faults.push(`${whole} whole readings in ${readings.clientHeight}px`);
  return faults;
}

// Where the workbench's parts stand: the counters, the traffic list and the detail pane, and the
// page's height; growing figures and the kind of entry shown must move none of them.
export function workbenchPlaces() {
  const box = (selector) => document.querySelector(selector).getBoundingClientRect();
  return {
    counters: Math.round(box('.traffic-counters').top),
    stream: `${Math.round(box('.traffic-stream').top)}+${Math.round(box('.traffic-stream').height)}`,
    detail: `${Math.round(box('.traffic-detail').top)}+${Math.round(box('.traffic-detail').height)}`,
    page: document.querySelector('.workspace > main').scrollHeight,
  };
}

// Reads the card ID until the sent-frame counter shows `count`; answers the count it shows.
export function readUntilSent(count) {
  return (async () => {
    const sent = () => Number(document.querySelector('.traffic-counter.tx b').textContent);
    const button = document.querySelector('.reader-actions-compact > .btn-primary');
    const started = performance.now();
    while (sent() < count && performance.now() - started < 20_000) {
      if (!button.disabled) button.click();
      await new Promise((later) => setTimeout(later, 50));
    }
    await new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)));
    document.querySelector('.toast button')?.click();
    return sent();
  })();
}

// Selects the newest traffic row of one direction ("tx", "rx" or "system"); answers whether there
// was one.
export function selectTrafficRow(direction) {
  return (async () => {
    const row = document.querySelector(`.traffic-row.${direction}`);
    row?.click();
    await new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)));
    return Boolean(row);
  })();
}

// Whether the connection strip can be folded and unfolded from where it stands: the button of its
// summary line, when shown, and after each press the other one.
export function stripToggle() {
  const button = document.querySelector('.connection-summary [aria-expanded]');
  if (!button) return { present: false };
  const box = button.getBoundingClientRect();
  const style = getComputedStyle(button);
  const centre = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
  return {
    present: true,
    shown: box.width > 0 && box.height > 0 && style.visibility === 'visible' && Boolean(centre && button.contains(centre)),
    expanded: button.getAttribute('aria-expanded') === 'true',
  };
}

// Folds and unfolds the strip where its summary line shows; answers the faults.
export async function stripFaults(driver) {
  const faults = [];
  const first = await driver.evaluate(stripToggle);
  if (!first.present || !first.shown) return faults;
  for (const step of [1, 2]) {
    await driver.click('.connection-summary [aria-expanded]');
    await driver.settle();
    const now = await driver.evaluate(stripToggle);
    if (!now.shown) faults.push(`after ${step} press(es) from ${first.expanded ? 'unfolded' : 'folded'} the strip's button is not shown`);
    else if (now.expanded === (step === 1 ? first.expanded : !first.expanded)) faults.push(`press ${step} did not change the strip`);
    if (!now.shown) break;
  }
  return faults;
}

// Shows one page through its sidebar item and answers its heading; the drawer of a narrow window
// holds the items too.
export function showPage(index) {
  return (async () => {
    const item = document.querySelectorAll('.sidebar .nav-item')[index];
    item.click();
    while (!item.classList.contains('active')) await new Promise(requestAnimationFrame);
    await new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)));
    document.querySelector('.toast button')?.click();
    return document.querySelector('.page-heading h1').textContent;
  })();
}

// Reads the whole card on the memory page, so that every cell carries its read dot, and waits for
// the reads to end.
export function readWholeCard() {
  return (async () => {
    const button = document.querySelector('.memory-modebar .toolbar-actions > .button');
    button.click();
    const started = performance.now();
    while ((button.disabled || document.querySelectorAll('.block-cell.has-data').length === 0) && performance.now() - started < 20_000) {
      await new Promise((later) => setTimeout(later, 50));
    }
    return document.querySelectorAll('.block-cell.has-data').length;
  })();
}

// The walk: at each size, the strip folded and unfolded on every page; the workbench, the memory
// page with the whole card read (also while composing), the logs page and its export dialog probed. The first product's
// simulator is connected (pages: workbench 0, memory 1, ..., logs 4).
export async function layoutPages(driver, sizes) {
  const found = [];
  const pages = await driver.evaluate(() => document.querySelectorAll('.sidebar .nav-item').length);
  let cardRead = false;
  const probe = async (where, picture) => {
    found.push(...(await driver.evaluate(layoutProbe)).map((fault) => `${where}: ${fault}`));
    await driver.look?.(picture);
  };
  for (const size of sizes) {
    await driver.resize(size);
    for (let index = 0; index < pages; index += 1) {
      const name = await driver.evaluate(showPage, index);
      const where = `${size.join(' x ')} "${name}"`;
      found.push(...(await stripFaults(driver)).map((fault) => `${where}: ${fault}`));
      if (index === 1 && !cardRead) {
        cardRead = (await driver.evaluate(readWholeCard)) > 0;
        if (!cardRead) found.push(`${where}: the whole card was not read`);
      }
      if ([0, 1, 4].includes(index)) await probe(where, `${size.join('x')}-page${index}`);
      if (index === 1) {
        await driver.click('.editor-toolbar .segmented > button:nth-child(2)');
        await driver.settle();
        found.push(...(await driver.evaluate(composeProbe)).map((fault) => `${where} composing: ${fault}`));
        await driver.look?.(`${size.join('x')}-compose`);
        await driver.click('.editor-toolbar .segmented > button:nth-child(1)');
        await driver.settle();
      }
      if (index === 4) {
        await driver.click('.log-toolbar .toolbar-actions > .icon-button:nth-child(2)');
        await driver.settle();
        await probe(`${where} export dialog`, `${size.join('x')}-export`);
        await driver.key('Escape');
        await driver.settle();
      }
    }
  }
  return found;
}
