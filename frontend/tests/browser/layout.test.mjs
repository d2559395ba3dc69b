// What a user sees of the layout: every page with the in-page simulator connected, in Chinese and
// in English, at the window's default and minimum sizes and two between or below them. Each visit
// looks for words broken inside, controls drawn over one another, select texts under their arrow,
// texts cut without a tooltip, content that no scrolling can reach and a document that scrolls.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { resize, useBrowser } from './harness.mjs';
import { layoutPages } from './layoutProbe.mjs';

const harness = useBrowser();

const sizes = [[1280, 820], [1000, 760], [900, 640], [720, 860]];
const languages = ['zh-CN', 'en'];

// Runs inside the page; answers one text per fault found.
function layoutFaults(scope) {
  const faults = [];
  const within = document.querySelector(scope);
  const describe = (element) => {
    const classes = typeof element.className === 'string' && element.className.trim()
      ? `.${element.className.trim().split(/\s+/).join('.')}` : '';
    const text = (element.getAttribute('aria-label') || element.selectedOptions?.[0]?.textContent || element.textContent
      || element.value || '').trim().slice(0, 40);
    return `${element.tagName.toLowerCase()}${classes} "${text}"`;
  };
  const styles = new Map();
  const styleOf = (element) => {
    if (!styles.has(element)) styles.set(element, getComputedStyle(element));
    return styles.get(element);
  };
  // The drawer closed to the left of a narrow window is brought in by the menu button.
  const drawer = document.querySelector('.sidebar');
  const drawerClosed = drawer.getBoundingClientRect().right <= 0;
  const hiddenAway = (element) => element.closest('.sr-only, [hidden], [aria-hidden="true"], .toast')
    || (drawerClosed && drawer.contains(element));
  const shown = (element) => {
    if (hiddenAway(element) || element.getClientRects().length === 0) return false;
    const style = styleOf(element);
    return style.visibility === 'visible' && Number(style.opacity) > 0;
  };

  // The document never scrolls: pages scroll inside the main element.
  const root = document.scrollingElement;
  if (root.scrollHeight > root.clientHeight || root.scrollWidth > root.clientWidth) {
    faults.push(`the document scrolls: ${root.scrollWidth} x ${root.scrollHeight} in ${root.clientWidth} x ${root.clientHeight}`);
  }

  // The ancestors that clip an element: those whose overflow is not visible, following the
  // containing blocks of absolutely and fixed positioned boxes.
  const createsContainingBlock = (style, position) => style.transform !== 'none' || style.filter !== 'none'
    || style.contain.includes('paint') || style.contain.includes('layout')
    || (position === 'absolute' && style.position !== 'static');
  function* clippingAncestors(element) {
    let escaping = styleOf(element).position;
    for (let node = element.parentElement; node && node !== document.documentElement; node = node.parentElement) {
      const style = styleOf(node);
      if (escaping === 'absolute' || escaping === 'fixed') {
        if (!createsContainingBlock(style, escaping)) continue;
      }
      escaping = style.position === 'absolute' || style.position === 'fixed' ? style.position : 'static';
      if (style.overflowX !== 'visible' || style.overflowY !== 'visible') yield { node, style };
    }
  }

  // Content that no scrolling brings into view: outside a box that clips without scrolling, before
  // the start of a scrolling box, or outside the window.
  const reachable = (element) => {
    const box = element.getBoundingClientRect();
    if (box.width < 2 || box.height < 2) return true;
    const axes = { x: true, y: true };
    for (const { node, style } of clippingAncestors(element)) {
      const outer = node.getBoundingClientRect();
      const left = outer.left + node.clientLeft;
      const top = outer.top + node.clientTop;
      for (const [axis, overflow, start, end, from, size, scrolled] of [
        ['x', style.overflowX, box.left, box.right, left, node.clientWidth, node.scrollLeft],
        ['y', style.overflowY, box.top, box.bottom, top, node.clientHeight, node.scrollTop]]) {
        if (!axes[axis] || overflow === 'visible') continue;
        if (overflow === 'auto' || overflow === 'scroll') {
          if (start - from + scrolled < -1) return false;
          axes[axis] = false;
        } else if (start < from - 1 || end > from + size + 1) {
          return false;
        }
      }
      if (!axes.x && !axes.y) return true;
    }
    return !((axes.x && (box.left < -1 || box.right > innerWidth + 1)) || (axes.y && (box.top < -1 || box.bottom > innerHeight + 1)));
  };
  for (const element of within.querySelectorAll('*')) {
    if (element instanceof SVGElement && !(element instanceof SVGSVGElement)) continue;
    if (shown(element) && !reachable(element)) faults.push(`out of reach: ${describe(element)}`);
  }

  // Only the logs table and the export preview scroll sideways; any other box that does holds
  // content too wide for it.
  for (const element of within.querySelectorAll('*')) {
    const overflow = styleOf(element).overflowX;
    if ((overflow === 'auto' || overflow === 'scroll') && element.scrollWidth > element.clientWidth + 1 && shown(element)
      && !element.matches('.log-table-wrap, .log-export-preview pre')) {
      faults.push(`scrolls sideways by ${element.scrollWidth - element.clientWidth}px: ${describe(element)}`);
    }
  }

  // The box of a control that shows in the window, cut by the boxes that clip it.
  const visibleBox = (element) => {
    let { left, top, right, bottom } = element.getBoundingClientRect();
    for (const { node } of clippingAncestors(element)) {
      const outer = node.getBoundingClientRect();
      left = Math.max(left, outer.left + node.clientLeft);
      top = Math.max(top, outer.top + node.clientTop);
      right = Math.min(right, outer.left + node.clientLeft + node.clientWidth);
      bottom = Math.min(bottom, outer.top + node.clientTop + node.clientHeight);
    }
    left = Math.max(left, 0); top = Math.max(top, 0);
    right = Math.min(right, innerWidth); bottom = Math.min(bottom, innerHeight);
    return right - left >= 1 && bottom - top >= 1 ? { left, top, right, bottom } : null;
  };
  const controls = [...within.querySelectorAll('button, input, select, textarea, a[href], [role="combobox"]')]
    .filter(shown)
    .map((element) => ({ element, box: visibleBox(element) }))
    .filter(({ box }) => box);
  for (let first = 0; first < controls.length; first += 1) {
    for (let second = first + 1; second < controls.length; second += 1) {
      const [a, b] = [controls[first], controls[second]];
      if (a.element.contains(b.element) || b.element.contains(a.element)) continue;
      const across = Math.min(a.box.right, b.box.right) - Math.max(a.box.left, b.box.left);
      const down = Math.min(a.box.bottom, b.box.bottom) - Math.max(a.box.top, b.box.top);
      if (across > 1 && down > 1) {
        faults.push(`overlap ${Math.round(across)} x ${Math.round(down)}px: ${describe(a.element)} and ${describe(b.element)}`);
      }
    }
  }

  // A select's chosen text stays clear of its arrow, drawn as the background of a select without
  // the engine's own look; a text longer than its room is cut there, and then needs a tooltip.
  const measure = document.createElement('canvas').getContext('2d');
  for (const select of within.querySelectorAll('select')) {
    if (!shown(select)) continue;
    const style = styleOf(select);
    const text = select.selectedOptions[0]?.textContent ?? '';
    measure.font = `${style.fontStyle} ${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
    const width = measure.measureText(text).width;
    const inner = select.getBoundingClientRect().left + select.clientLeft;
    const contentLeft = inner + parseFloat(style.paddingLeft);
    const contentRight = inner + select.clientWidth - parseFloat(style.paddingRight);
    let arrowLeft = Infinity;
    if (style.backgroundImage.includes('gradient')) {
      const offset = /calc\(100% - ([\d.]+)px\)/.exec(style.backgroundPositionX);
      arrowLeft = inner + select.clientWidth - (offset ? parseFloat(offset[1]) : 0) - (parseFloat(style.backgroundSize) || 0);
    }
    // A select drawn as an ordinary box clips its text at the padding edge unless told otherwise.
    const clipsAtContent = style.appearance !== 'base-select'
      || (style.overflowX === 'clip' && style.overflowClipMargin.startsWith('content-box'));
    const textRight = Math.min(contentLeft + width, clipsAtContent ? contentRight : inner + select.clientWidth);
    if (textRight > arrowLeft - 2) faults.push(`select text under its arrow by ${Math.ceil(textRight - arrowLeft + 2)}px: ${describe(select)}`);
    if (contentLeft + width > contentRight + 0.5 && select.title !== text) {
      faults.push(`select text cut without a tooltip, ${Math.ceil(width)}px in ${Math.floor(contentRight - contentLeft)}px: ${describe(select)}`);
    }
  }

  // A text cut with an ellipsis carries its whole text as a tooltip; the rows of the live traffic
  // show their whole entry in the detail pane under them instead.
  const range = document.createRange();
  for (const element of within.querySelectorAll('*')) {
    const style = styleOf(element);
    if (style.textOverflow !== 'ellipsis' || style.overflowX === 'visible' || element.matches('select, input, textarea')) continue;
    if (!shown(element) || element.closest('.traffic-row')) continue;
    range.selectNodeContents(element);
    const room = element.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    if (range.getBoundingClientRect().width <= room + 1) continue;
    const title = element.closest('[title]')?.getAttribute('title') ?? '';
    if (!title.includes(element.textContent.trim())) faults.push(`cut without a tooltip: ${describe(element)}`);
  }

  // Latin words are never broken inside (a range over each word has one line box), a number keeps
  // its unit, and no line of a short label holds a lone character. Data values that wrap anywhere
  // by design are not words.
  const walker = document.createTreeWalker(within, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const parent = node.parentElement;
    if (!parent || !shown(parent) || parent.closest('.byte-reading-value, .serial-option-copy, .log-table, textarea, script, style')) continue;
    const lines = new Map();
    for (const match of node.data.matchAll(/\d+ (?:ms|dB|s)\b|[A-Za-z0-9][A-Za-z0-9'’]*|\S/g)) {
      range.setStart(node, match.index);
      range.setEnd(node, match.index + match[0].length);
      const bottoms = new Set([...range.getClientRects()].filter((rect) => rect.width > 0).map((rect) => Math.round(rect.bottom)));
      if (bottoms.size > 1 && /[A-Za-z0-9]/.test(match[0])) faults.push(`"${match[0]}" over ${bottoms.size} lines in ${describe(parent)}`);
      for (const bottom of bottoms) lines.set(bottom, [...(lines.get(bottom) ?? []), match[0]]);
    }
    if (lines.size > 1 && [...lines.values()].flat().length <= 8) {
      for (const words of lines.values()) {
        if (words.length === 1 && [...words[0]].length === 1 && !/^[·•/|-]$/.test(words[0])) {
          faults.push(`"${words[0]}" alone on a line in ${describe(parent)}`);
        }
      }
    }
  }

  // Navigation items keep one height whichever is active.
  const items = [...document.querySelectorAll('.sidebar .nav-item')].filter(shown);
  const heights = new Set(items.map((item) => Math.round(item.getBoundingClientRect().height)));
  if (heights.size > 1) faults.push(`navigation items of heights ${[...heights].join(', ')}`);
  return faults;
}

// Connects the simulator of one product; the second one lists its own page as well. The toast that
// follows lies over the page by design and is left out of the checks.
async function connectSimulator(page, product) {
  await page.locator('.connection-strip select').nth(1).selectOption(product);
  await page.locator('.connection-strip .connect-button').click();
  await page.locator('.connection-badge.online').waitFor();
  await page.locator('.sidebar .nav-item').nth(product === '1' ? 6 : 5).waitFor();
}

// Shows one page through its sidebar item (which the drawer of a narrow window holds too) and
// answers its name.
const visit = (page, index) => page.evaluate(async (wanted) => {
  const item = document.querySelectorAll('.sidebar .nav-item')[wanted];
  item.click();
  while (!item.classList.contains('active')) await new Promise(requestAnimationFrame);
  await new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)));
  return { name: document.querySelector('.page-heading h1').textContent };
}, index);

const sizeName = (page) => `${page.viewportSize().width} x ${page.viewportSize().height}`;

describe('layout at the window sizes', { concurrency: languages.length }, () => {
  for (const language of languages) {
    it(`draws every page whole in ${language}`, async () => {
      const { page, context } = await harness.openPage({
        initScript: (chosen) => {
          localStorage.setItem('rx20.language', chosen);
          localStorage.setItem('rx20.preferences', JSON.stringify({ theme: 'light', dayTheme: 'light', nightTheme: 'graphite', density: 'comfortable', motion: 'reduced' }));
        },
        initArg: language,
      });
      const found = [];
      // Every page of the second product, which lists its own page too, at every size: the sizes
      // run forwards on one page and backwards on the next, so that each page is shown once.
      await connectSimulator(page, '1');
      const pages = await page.locator('.sidebar .nav-item').count();
      let order = sizes;
      for (let index = 0; index < pages; index += 1) {
        const { name } = await visit(page, index);
        for (const size of order) {
          await resize(page, size);
          found.push(...(await page.evaluate(layoutFaults, 'body')).map((fault) => `${sizeName(page)} "${name}": ${fault}`));
        }
        order = order.toReversed();
      }
      // The drawer of a narrow window, open.
      await resize(page, [720, 860]);
      await page.locator('.mobile-menu').click();
      await page.waitForFunction(() => document.querySelector('.sidebar.open')?.getBoundingClientRect().left === 0);
      found.push(...(await page.evaluate(layoutFaults, '.sidebar')).map((fault) => `${sizeName(page)} open drawer: ${fault}`));
      await page.locator('.nav-scrim').click();
      await page.locator('.nav-scrim').waitFor({ state: 'detached' });
      // The first product's face: its brand and the workbench.
      await page.locator('.connection-strip .connect-button').click();
      await page.locator('.connection-badge:not(.online)').waitFor();
      await connectSimulator(page, '0');
      const { name } = await visit(page, 0);
      for (const size of sizes.toReversed()) {
        await resize(page, size);
        found.push(...(await page.evaluate(layoutFaults, 'body')).map((fault) => `${sizeName(page)} first product, "${name}": ${fault}`));
      }
      assert.deepEqual(found, []);
      await context.close();
    });
  }
});

// The colour that a token gives, as the engine computes it.
const tokenColour = (page, token) => page.evaluate((name) => {
  const probe = document.body.appendChild(document.createElement('span'));
  probe.style.color = `var(${name})`;
  const colour = getComputedStyle(probe).color;
  probe.remove();
  return colour;
}, token);

// Whether a focus ring (2px, 3px outside) around the element lies inside the box that clips it.
const ringInside = (page, selector, clipSelector) => page.evaluate(([field, clip]) => {
  const ring = document.querySelector(field).getBoundingClientRect();
  const box = document.querySelector(clip);
  const outer = box.getBoundingClientRect();
  const left = outer.left + box.clientLeft;
  const top = outer.top + box.clientTop;
  return ring.left - 5 >= left - 0.5 && ring.top - 5 >= top - 0.5
    && ring.right + 5 <= left + box.clientWidth + 0.5 && ring.bottom + 5 <= top + box.clientHeight + 0.5;
}, [selector, clipSelector]);

// Each of these checks adds a text to `faults` when it fails, so that one run shows all of them.
describe('the smaller parts of the look', () => {
  it('marks the offline stream and status line muted, keeps its empty note in view, and a caption on one line', async () => {
    const { page, context } = await harness.openPage({
      initScript: () => localStorage.setItem('rx20.preferences', JSON.stringify({ theme: 'light', dayTheme: 'light', nightTheme: 'graphite', density: 'comfortable', motion: 'reduced' })),
    });
    const faults = [];
    await page.locator('.traffic-stream .empty-state').waitFor();
    const muted = await tokenColour(page, '--muted-ink');
    assert.notEqual(muted, await tokenColour(page, '--success'));
    for (const size of [[1280, 820], [900, 640]]) {
      await resize(page, size);
      const offline = await page.locator('.live-label').evaluate((label) => ({
        text: label.textContent, colour: getComputedStyle(label).color, dot: getComputedStyle(label, '::before').backgroundColor,
      }));
      if (offline.text !== '离线' || offline.colour !== muted || offline.dot !== muted) faults.push(`${size}: offline label ${JSON.stringify(offline)}`);
      const statusDot = await page.locator('.workbench-result .status-dot').evaluate((dot) => getComputedStyle(dot).backgroundColor);
      if (statusDot === await tokenColour(page, '--success')) faults.push(`${size}: the status line's dot is green while disconnected`);
      const [height, room] = await page.locator('.traffic-stream').evaluate((list) => [list.scrollHeight, list.clientHeight]);
      if (height > room) faults.push(`${size}: the empty stream scrolls, ${height}px in ${room}px`);
    }
    await page.locator('.sidebar .nav-item', { hasText: '数据块' }).click();
    await page.getByRole('button', { name: '编码输入' }).click();
    for (const size of [[1280, 820], [1000, 760], [900, 640]]) {
      await resize(page, size);
      const lines = await page.locator('.byte-composer .byte-toolbar label > span').evaluate((caption) => {
        const range = document.createRange();
        range.selectNodeContents(caption);
        return new Set([...range.getClientRects()].map((rect) => Math.round(rect.bottom))).size;
      });
      if (lines !== 1) faults.push(`${size}: "输入编码" on ${lines} lines`);
    }
    assert.deepEqual(faults, []);
    await context.close();
  });

  it('draws radio buttons in the accent colour, gives the logs filter the common select, and lays out the logs table and its export', async () => {
    const { page, context } = await harness.openPage({
      initScript: () => localStorage.setItem('rx20.preferences', JSON.stringify({ theme: 'forest', dayTheme: 'forest', nightTheme: 'graphite', density: 'comfortable', motion: 'reduced' })),
    });
    const faults = [];
    await connectSimulator(page, '1');
    await page.locator('.direction-options input[type="radio"]').first().waitFor();
    const accent = await tokenColour(page, '--accent');
    const accents = await page.locator('input[type="radio"], input[type="checkbox"]:not(.sr-only, .switch-label input)')
      .evaluateAll((inputs) => [...new Set(inputs.map((input) => `${input.type} ${getComputedStyle(input).accentColor}`))]);
    for (const found of accents) if (!found.endsWith(` ${accent}`)) faults.push(`${found}, not the accent ${accent}`);

    await page.locator('.sidebar .nav-item', { hasText: '通信日志' }).click();
    const selectLook = (selector) => page.locator(selector).first().evaluate((select) => {
      const style = getComputedStyle(select);
      return JSON.stringify({ appearance: style.appearance, arrow: style.backgroundImage.includes('gradient'),
        border: style.borderWidth, radius: style.borderRadius, arrowPlace: style.backgroundPositionX });
    });
    const [filter, common] = [await selectLook('.log-filter select'), await selectLook('.connection-strip select')];
    if (filter !== common) faults.push(`the logs filter looks ${filter}, the common select ${common}`);
    // The frame column takes the width the fixed columns leave, and the state column follows it at once.
    const heads = await page.locator('.log-table thead th').evaluateAll((cells) => cells.map((cell) => cell.getBoundingClientRect().toJSON()));
    const fixed = [0, 1, 3, 4].reduce((sum, column) => sum + heads[column].width, 0);
    const row = await page.locator('.log-table thead tr').evaluate((header) => header.getBoundingClientRect().width);
    if (Math.abs(heads[2].width - (row - fixed)) >= 1) faults.push(`frame column ${heads[2].width}px wide in a row of ${row}px`);
    if (Math.abs(heads[3].left - heads[2].right) >= 1) faults.push(`a gap of ${heads[3].left - heads[2].right}px before the state column`);

    await page.getByRole('button', { name: '导出筛选日志' }).click();
    await page.locator('.log-export-filename input').focus();
    if (!await ringInside(page, '.log-export-filename input', '.log-export-body')) faults.push('the file name\'s focus ring is cut by the dialog body');
    assert.deepEqual(faults, []);
    await context.close();
  });
});

// The workbench, memory and logs pages (with the export dialog) as the eye checks them; see
// layoutProbe.mjs. The real-window test runs the same walk in the program's web view.
describe('what the eye checks on the workbench, memory and logs pages', { concurrency: languages.length }, () => {
  for (const language of languages) {
    it(`finds no fault in ${language}`, async () => {
      const { page, context } = await harness.openPage({
        initScript: (chosen) => {
          localStorage.setItem('rx20.language', chosen);
          localStorage.setItem('rx20.preferences', JSON.stringify({ theme: 'light', dayTheme: 'light', nightTheme: 'graphite', density: 'comfortable', motion: 'reduced' }));
        },
        initArg: language,
      });
      const driver = {
        evaluate: (probe, argument) => page.evaluate(probe, argument),
        click: (selector) => page.locator(selector).first().click(),
        key: (name) => page.keyboard.press(name),
        resize: (size) => resize(page, size),
        settle: () => page.evaluate(() => new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)))),
      };
      await connectSimulator(page, '0');
      const found = await layoutPages(driver, [[1280, 820], [1024, 700], [900, 640]]);
      assert.deepEqual(found, [], `${found.length} faults:\n${found.join('\n')}`);
      await context.close();
    });
  }
});
