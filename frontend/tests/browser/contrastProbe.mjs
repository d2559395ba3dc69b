// The contrast check's helpers: the in-page probe of every visible text against the colour actually
// behind it, and the steps that set a theme, wait for its colours and collect the faults.
import assert from 'node:assert/strict';

// The probe.
// Passed to `page.evaluate` with a selector that limits it to one part of the page (or null), or with
// { scope, clearBorders }, so it must stay self-contained.
//
// The backdrop of a text is its ancestors' background colours composited from the root down, each
// element's opacity applied as a group over what lies under it; the text's own colour is composited
// inside the same groups. Colours are resolved by the browser itself (a 1 × 1 canvas read over black
// and over white), so any colour syntax and gamut mapping is what the page paints. Texts of disabled
// buttons are left out, as are texts that are clipped away, scrolled out of their container or
// outside the window; the values of disabled fields are read like any text. Large text (24px, or
// 18.66px at weight 700) needs 3:1, all else 4.5:1.
//
// Parts that are not text but carry meaning need 3:1 against what lies around them: the rule that
// marks a segmented control's choice, the confirmation dialog's warning icon and, with
// `clearBorders` (a theme that promises clear edges), every field's border.
export function contrastProbe(options = null) {
  const { scope = null, clearBorders = false } = typeof options === 'string' || options === null ? { scope: options } : options;
  const styles = new Map();
  const styleOf = (element) => {
    if (!styles.has(element)) styles.set(element, getComputedStyle(element));
    return styles.get(element);
  };
  const canvas = document.createElement('canvas');
  canvas.width = 1;
  canvas.height = 1;
  const paint = canvas.getContext('2d', { willReadFrequently: true });
  const resolved = new Map();

  // A colour as premultiplied sRGB channels in 0..1 and its alpha.
  const colour = (css) => {
    if (resolved.has(css)) return resolved.get(css);
    const over = (base) => {
      paint.globalCompositeOperation = 'copy';
      paint.fillStyle = base;
      paint.fillRect(0, 0, 1, 1);
      paint.globalCompositeOperation = 'source-over';
      paint.fillStyle = css;
      paint.fillRect(0, 0, 1, 1);
      return paint.getImageData(0, 0, 1, 1).data;
    };
    const onBlack = over('#000');
    const onWhite = over('#fff');
    const alpha = 1 - (onWhite[0] - onBlack[0] + onWhite[1] - onBlack[1] + onWhite[2] - onBlack[2]) / (3 * 255);
    const value = { rgb: [onBlack[0] / 255, onBlack[1] / 255, onBlack[2] / 255], alpha };
    resolved.set(css, value);
    return value;
  };
  const composite = (top, below) => below.map((channel, index) => top.rgb[index] + (1 - top.alpha) * channel);
  const mix = (from, to, amount) => from.map((channel, index) => channel + (to[index] - channel) * amount);
  const luminance = (rgb) => {
    const [r, g, b] = rgb.map((channel) => (channel <= 0.04045 ? channel / 12.92 : ((channel + 0.055) / 1.055) ** 2.4));
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const hex = (rgb) => `#${rgb.map((channel) => Math.round(channel * 255).toString(16).padStart(2, '0')).join('')}`;

  // The pixel under the text, without (`text` null) or with the text's colour, painted through the
  // chain of elements from the root down to the text's own element.
  const paintChain = (chain, text) => {
    const step = (index, below) => {
      if (index === chain.length) return text ? composite(text, below) : below;
      const style = styleOf(chain[index]);
      const filled = composite(colour(style.backgroundColor), below);
      return mix(below, step(index + 1, filled), Number(style.opacity));
    };
    return step(0, [1, 1, 1]);
  };

  const ancestry = (element) => {
    const chain = [];
    for (let node = element; node; node = node.parentElement) chain.unshift(node);
    return chain;
  };

  // Whether a point of an element's text is painted: inside the window and inside every ancestor
  // that clips its content, and not in a box shrunk to hide it (`sr-only`).
  const shown = (element, rect) => {
    const x = rect.left + rect.width / 2;
    const y = rect.top + rect.height / 2;
    if (x < 0 || y < 0 || x > innerWidth || y > innerHeight) return false;
    for (let node = element; node && node !== document.documentElement; node = node.parentElement) {
      const style = styleOf(node);
      if (style.overflowX === 'visible' && style.overflowY === 'visible' && style.clipPath === 'none') continue;
      const box = node.getBoundingClientRect();
      if (box.width <= 1 || box.height <= 1) return false;
      if (x < box.left || x > box.right || y < box.top || y > box.bottom) return false;
    }
    return true;
  };

  const inactive = (element) =>
    element.closest(':disabled, [aria-disabled="true"], [inert]') !== null
    || (element.closest('label')?.control?.disabled ?? false);

  const samples = [];
  // A colour painted on `element`'s layer (or on the backdrop of `behind`'s ancestry) against that
  // backdrop.
  const sample = (element, colourCss, { chain = ancestry(element), extraAlpha = 1, text, needed }) => {
    const fill = colour(colourCss);
    const ink = { rgb: fill.rgb.map((channel) => channel * extraAlpha), alpha: fill.alpha * extraAlpha };
    const back = paintChain(chain, null);
    const front = paintChain(chain, ink);
    const [light, dark] = [luminance(back), luminance(front)].sort((a, b) => b - a);
    const ratio = (light + 0.05) / (dark + 0.05);
    samples.push({
      text,
      where: `${element.tagName.toLowerCase()}${element.classList.length ? `.${[...element.classList].join('.')}` : ''}`
        + ` in ${[...ancestry(element)].reverse().slice(1).find((node) => node.classList?.length)?.className ?? ''}`,
      textColour: hex(front),
      backdrop: hex(back),
      ratio: Math.round(ratio * 100) / 100,
      needed,
      size: parseFloat(styleOf(element).fontSize),
    });
  };
  const visible = (element, rect) => element.checkVisibility({ visibilityProperty: true, opacityProperty: true }) && shown(element, rect);
  const add = (element, text, colourText, rect, { extraAlpha = 1, field = false } = {}) => {
    if (!text.trim() || !rect || (!field && inactive(element))) return;
    if (!visible(element, rect)) return;
    const style = styleOf(element);
    const size = parseFloat(style.fontSize);
    const large = size >= 24 || (size >= 18.66 && Number(style.fontWeight) >= 700);
    sample(element, colourText, { extraAlpha, text: text.trim().replace(/\s+/g, ' ').slice(0, 40), needed: large ? 3 : 4.5 });
  };
  // A part's colour against the backdrop of its parent, where it lies.
  const addPart = (element, colourCss, what) => {
    const rect = element.getBoundingClientRect();
    if (rect.width < 1 || rect.height < 1 || !visible(element, rect)) return;
    sample(element, colourCss, { chain: ancestry(element.parentElement), text: what, needed: 3 });
  };

  const root = scope ? document.querySelector(scope) : document.body;
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  const range = document.createRange();
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const element = node.parentElement;
    if (!element || element.closest('select, textarea, script, style, svg')) continue;
    range.selectNodeContents(node);
    const rect = [...range.getClientRects()].find((box) => box.width > 0.5 && box.height > 0.5);
    add(element, node.data, styleOf(element).webkitTextFillColor, rect);
  }
  const fieldTypes = new Set(['text', 'search', 'number', 'email', 'tel', 'url', 'password', '']);
  for (const field of root.querySelectorAll('input, textarea, select')) {
    if (field instanceof HTMLInputElement && !fieldTypes.has(field.getAttribute('type') ?? '')) continue;
    const rect = field.getBoundingClientRect();
    if (field instanceof HTMLSelectElement) {
      add(field, field.selectedOptions[0]?.text ?? '', styleOf(field).color, rect, { field: true });
    } else if (field.value) {
      add(field, field.value, styleOf(field).webkitTextFillColor, rect, { field: true });
    } else if (field.placeholder) {
      const placeholder = getComputedStyle(field, '::placeholder');
      add(field, field.placeholder, placeholder.color, rect, { extraAlpha: Number(placeholder.opacity) });
    }
    if (clearBorders && parseFloat(styleOf(field).borderTopWidth) > 0) addPart(field, styleOf(field).borderTopColor, `border of ${field.getAttribute('aria-label') ?? field.tagName.toLowerCase()}`);
  }
  for (const choice of root.querySelectorAll('.segmented > .active')) {
    const style = styleOf(choice);
    const marked = style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0 ? style.outlineColor : style.backgroundColor;
    addPart(choice, marked, `chosen "${choice.textContent.trim()}"`);
  }
  for (const icon of root.querySelectorAll('.dialog-heading > svg')) addPart(icon, styleOf(icon).color, 'warning icon');
  return samples;
}

/** The samples below their threshold, one per distinct text, place and pair of colours. */
export function belowThreshold(samples) {
  const seen = new Map();
  for (const sample of samples) {
    if (sample.ratio >= sample.needed) continue;
    const key = `${sample.text}|${sample.where}|${sample.textColour}|${sample.backdrop}`;
    if (!seen.has(key)) seen.set(key, sample);
  }
  return [...seen.values()];
}

// The root attributes that the appearance preferences set for each theme.
export const themes = [
  { name: 'light', dataTheme: 'corporate', scheme: 'light' },
  { name: 'graphite', dataTheme: 'business', scheme: 'dark' },
  { name: 'forest', dataTheme: 'emerald', scheme: 'light' },
  { name: 'contrast', dataTheme: 'black', scheme: 'dark' },
];

export function seedPreferences() {
  localStorage.setItem('rx20.preferences', JSON.stringify({
    theme: 'light', dayTheme: 'light', nightTheme: 'graphite', density: 'compact', motion: 'reduced',
  }));
}

// Waits until no finite animation or transition runs. A colour change reaches nested elements one
// transition after another (each inherits its parent's colour once that transition has ended), so
// the wait goes on while new ones start.
export const settle = (page) => page.evaluate(async () => {
  for (let round = 0; round < 20; round += 1) {
    await new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)));
    document.body.getBoundingClientRect();
    const running = document.getAnimations().filter((animation) => animation.playState === 'running'
      && animation.effect?.getComputedTiming().iterations !== Infinity);
    if (running.length === 0) return;
    await Promise.all(running.map((animation) => animation.finished.catch(() => null)));
  }
  throw new Error('The page kept starting animations for 20 frames.');
});

/**
 * Measures the page's texts (or those inside `scope`) in each theme, the theme set on the root as
 * the appearance preferences set it; adds the faults to `faults` under `label`. The page's own
 * theme is restored afterwards.
 */
export async function measure(page, faults, label, scope = null) {
  for (const theme of themes) {
    await page.evaluate(({ dataTheme, scheme }) => {
      document.documentElement.setAttribute('data-theme', dataTheme);
      document.documentElement.style.colorScheme = scheme;
    }, theme);
    await settle(page);
    for (const fault of belowThreshold(await page.evaluate(contrastProbe, { scope, clearBorders: theme.name === 'contrast' }))) {
      faults.push(`${theme.name} · ${label} · "${fault.text}" (${fault.where}) ${fault.textColour} on ${fault.backdrop}: `
        + `${fault.ratio}:1 < ${fault.needed}:1 at ${fault.size}px`);
    }
  }
  await page.evaluate(() => {
    document.documentElement.setAttribute('data-theme', 'corporate');
    document.documentElement.style.colorScheme = 'light';
  });
}

export async function visit(page, name) {
  await page.locator('.sidebar nav .nav-item', { hasText: name }).click();
  await page.locator('.page-heading h1', { hasText: name }).waitFor();
}

// Asserts that no text of a step fell below its threshold.
export function assertNone(faults) {
  const distinct = [...new Set(faults)];
  assert.deepEqual(distinct, [], `${distinct.length} texts below WCAG AA:\n${distinct.join('\n')}`);
}
