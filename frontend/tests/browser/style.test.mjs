// The style sheet on the built page: computed values at the window widths, densities, themes and
// motion settings where the look changes, and no overflow at any width.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { installFakeShell } from './fakeShell.mjs';
import { useBrowser } from './harness.mjs';

const harness = useBrowser();

function seedPreferences(preferences) {
  localStorage.setItem('rx20.preferences', JSON.stringify(preferences));
  if (preferences.language) localStorage.setItem('rx20.language', preferences.language);
}

// Opens the page with stored preferences (and a language); `inShell` adds the desktop shell's
// stand-in, so that the window controls are drawn.
async function openWith(preferences, { viewport, inShell = false } = {}) {
  const seeded = { theme: 'light', dayTheme: 'light', nightTheme: 'graphite', density: 'compact', motion: 'system', ...preferences };
  const opened = inShell
    ? await harness.openPage({ initScript: `(${installFakeShell})(); (${seedPreferences})(${JSON.stringify(seeded)});`, viewport })
    : await harness.openPage({ initScript: seedPreferences, initArg: seeded, viewport });
  await opened.page.locator('.topbar').waitFor();
  return opened;
}

const computed = (page, selector, properties) =>
  page.locator(selector).first().evaluate((element, names) => {
    const style = getComputedStyle(element);
    return Object.fromEntries(names.map((name) => [name, style.getPropertyValue(name).trim()]));
  }, properties);

const box = (page, selector) => page.locator(selector).first().evaluate((element) => element.getBoundingClientRect().toJSON());

// Resizes the window and waits until the media queries match the new size and a frame has been drawn.
async function resize(page, width, height = 820) {
  await page.setViewportSize({ width, height });
  await page.waitForFunction(([w, h]) => matchMedia(`(width: ${w}px) and (height: ${h}px)`).matches, [width, height]);
  await page.evaluate(() => new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn))));
}

async function visitPage(page, name) {
  if (await page.locator('.mobile-menu').isVisible()) {
    await page.locator('.mobile-menu').click();
    await page.locator('.sidebar.open').waitFor();
  }
  await page.locator('.sidebar nav .nav-item', { hasText: name }).click();
  await page.locator('.page-heading h1', { hasText: name }).waitFor();
}

// The faults that a layout probe finds, sampled until none are left or two seconds have passed.
async function settledFaults(page, probe) {
  let faults = await page.evaluate(probe);
  for (let attempt = 0; faults.length > 0 && attempt < 20; attempt += 1) {
    await page.waitForTimeout(100);
    faults = await page.evaluate(probe);
  }
  return faults;
}

describe('style sheet', () => {
  it('sets the page padding by window width and density', async () => {
    const cases = [
      { density: 'compact', width: 1000, pad: '24px' },
      { density: 'compact', width: 1300, pad: '20px' },
      { density: 'compact', width: 700, pad: '18px' },
      { density: 'comfortable', width: 1300, pad: '24px' },
      { density: 'comfortable', width: 1000, pad: '24px' },
      { density: 'comfortable', width: 700, pad: '18px' },
    ];
    for (const density of ['compact', 'comfortable']) {
      const { page, context } = await openWith({ density });
      for (const { width, pad } of cases.filter((entry) => entry.density === density)) {
        await resize(page, width);
        const token = (await computed(page, ':root', ['--page-pad']))['--page-pad'];
        // Narrow windows pad the top bar by 12px; the workbench below 760 px scrolls with the page padding.
        const padded = width > 760 ? '.topbar' : '.workspace > main';
        const { 'padding-left': left, 'padding-right': right } = await computed(page, padded, ['padding-left', 'padding-right']);
        assert.deepEqual([token, left, right], [pad, pad, pad], `${density} at ${width}px`);
      }
      await context.close();
    }
  });

  it('shows the sidebar beside the page and as a drawer closed by its scrim at 760 px', async () => {
    const { page, context } = await openWith({ motion: 'reduced' });
    const sidebar = await box(page, '.sidebar');
    const workspace = await box(page, '.workspace');
    assert.deepEqual([sidebar.left, sidebar.width, workspace.left], [0, 204, 204]);
    assert.equal(await page.locator('.mobile-menu').isVisible(), false);
    await resize(page, 1240);
    assert.deepEqual([(await box(page, '.sidebar')).width, (await box(page, '.workspace')).left], [195, 195]);

    await resize(page, 760);
    assert.ok((await box(page, '.sidebar')).right <= 0, 'the drawer starts closed to the left');
    assert.deepEqual([(await box(page, '.workspace')).left, (await box(page, '.workspace')).width], [0, 760]);
    await page.locator('.mobile-menu').click();
    const scrim = page.locator('.nav-scrim');
    await scrim.waitFor();
    await page.waitForFunction(() => document.querySelector('.sidebar').getBoundingClientRect().left === 0);
    assert.equal((await box(page, '.sidebar')).width, 224);
    assert.deepEqual(await computed(page, '.nav-scrim', ['background-color', 'z-index']),
      { 'background-color': 'rgba(0, 0, 0, 0.396)', 'z-index': '29' });
    assert.deepEqual(await box(page, '.nav-scrim').then(({ width, height }) => [width, height]), [760, 820]);
    await page.mouse.click(600, 400);
    await scrim.waitFor({ state: 'detached' });
    await page.waitForFunction(() => document.querySelector('.sidebar').getBoundingClientRect().right <= 0);
    await context.close();
  });

  it('draws the night themes in their own colours', async () => {
    const { page, context } = await openWith({ theme: 'graphite', nightTheme: 'graphite' });
    assert.equal((await computed(page, ':root', ['background-color']))['background-color'], 'rgb(13, 34, 39)');
    assert.equal((await computed(page, '.connection-strip', ['border-top-color']))['border-top-color'], 'rgb(141, 220, 197)');
    assert.equal((await computed(page, '.btn.primary', ['background-color']))['background-color'], 'rgb(141, 220, 197)');
    await page.locator('.sidebar nav .nav-item', { hasText: '外观设置' }).click();
    await page.getByRole('button', { name: '高对比' }).click();
    assert.deepEqual(await computed(page, ':root', ['color', 'background-color']),
      { color: 'rgb(255, 255, 255)', 'background-color': 'rgb(8, 14, 11)' });
    // Each sample is drawn in its own theme whatever the page's theme is.
    const sampleAccents = await page.locator('.theme-sample .sample-primary')
      .evaluateAll((bars) => bars.map((bar) => getComputedStyle(bar).backgroundColor));
    assert.deepEqual(sampleAccents, ['rgb(148, 81, 31)', 'rgb(141, 220, 197)', 'rgb(49, 101, 72)', 'rgb(255, 220, 134)']);
    await context.close();
  });

  it('declares every mixed token after a plain fallback, mixed only where the engine can mix', async () => {
    const { page, context } = await openWith({});
    const tokens = ['--muted', '--muted-ink', '--line', '--accent-soft', '--warning-tint-10', '--danger-tint-8', '--accent-border-25', '--fly-wing'];
    const declared = await page.evaluate((names) => {
      const plain = {};
      const mixed = {};
      const visit = (rules, insideSupports) => {
        for (const rule of rules) {
          if (rule instanceof CSSSupportsRule) visit(rule.cssRules, rule.conditionText.includes('color-mix'));
          else if (rule instanceof CSSStyleRule && rule.selectorText.startsWith(':root')) {
            for (const name of names) {
              const value = rule.style.getPropertyValue(name).trim();
              if (value) (insideSupports ? mixed : plain)[name] = value;
            }
          }
        }
      };
      for (const sheet of document.styleSheets) visit(sheet.cssRules, false);
      return { plain, mixed };
    }, tokens);
    for (const name of tokens) {
      assert.match(declared.plain[name] ?? '', /^var\(--[a-z-]+\)$/, `plain fallback of ${name}`);
      assert.match(declared.mixed[name] ?? '', /^color-mix\(in oklab, /, `mixed value of ${name}`);
    }
    assert.equal(declared.plain['--muted'], 'var(--ink)');
    await context.close();
  });

  it('stops busy icons and the page entrance under reduced motion', async () => {
    const { page, context } = await openWith({ motion: 'reduced' });
    await page.evaluate(() => document.querySelector('.topbar').insertAdjacentHTML('beforeend', '<svg class="spin" id="busy"></svg>'));
    assert.deepEqual(await computed(page, '#busy', ['animation-name', 'animation-duration', 'animation-iteration-count']),
      { 'animation-name': 'spin', 'animation-duration': '1e-05s', 'animation-iteration-count': '1' });
    await page.locator('.sidebar nav .nav-item', { hasText: '通信日志' }).click();
    // Two frames let an animation shortened to nothing finish; the full entrance lasts far longer.
    const entrance = await page.locator('.page-content').evaluate(async (element) => {
      for (let frame = 0; frame < 2; frame += 1) await new Promise((resolve) => requestAnimationFrame(resolve));
      return {
        running: element.getAnimations().filter((animation) => animation.playState === 'running').length,
        opacity: getComputedStyle(element).opacity,
        transform: getComputedStyle(element).transform,
      };
    });
    assert.deepEqual(entrance, { running: 0, opacity: '1', transform: 'none' });
    await context.close();
  });

  it('keeps the page, toast and dialog animations under full motion but never animates the product switch when the system asks for less', async () => {
    const { page, context } = await openWith({ motion: 'full' });
    await page.emulateMedia({ reducedMotion: 'reduce' });
    await page.locator('.sidebar nav .nav-item', { hasText: '通信日志' }).click();
    assert.deepEqual(await computed(page, '.page-content', ['animation-name', 'animation-duration']),
      { 'animation-name': 'enter', 'animation-duration': '0.21s' });
    await page.getByLabel('模拟产品').selectOption('1');
    await page.getByRole('button', { name: '连接设备', exact: true }).click();
    await page.locator('.app-shell.product-changing').waitFor();
    const during = await page.evaluate(() => ({
      brand: getComputedStyle(document.querySelector('.brand-copy')).animationName,
      mark: getComputedStyle(document.querySelector('.brand-symbol .product-mark')).animationName,
      body: getComputedStyle(document.querySelector('.brand-symbol .insect-body')).transitionDuration,
      changing: document.querySelector('.app-shell').classList.contains('product-changing'),
    }));
    assert.deepEqual(during, { brand: 'none', mark: 'none', body: '0s', changing: true });
    assert.deepEqual(await computed(page, '.toast', ['animation-name', 'animation-duration']),
      { 'animation-name': 'toast-in', 'animation-duration': '0.2s' });

    await page.emulateMedia({ reducedMotion: 'no-preference' });
    await page.getByRole('button', { name: '断开连接', exact: true }).click();
    await page.locator('.app-shell.product-changing').waitFor();
    assert.equal((await computed(page, '.brand-copy', ['animation-name']))['animation-name'], 'product-arrive');
    assert.equal((await computed(page, '.brand-symbol .product-mark', ['animation-name']))['animation-name'], 'product-transform');
    await context.close();
  });

  it('places the toast 28 px from the right and 16 px from the bottom, and 16 px from the corner in narrow windows', async () => {
    const { page, context } = await openWith({ motion: 'reduced' });
    await page.getByRole('button', { name: '连接设备', exact: true }).click();
    await page.locator('.toast').waitFor();
    for (const [width, right] of [[1280, 28], [700, 16]]) {
      await resize(page, width);
      const toast = await box(page, '.toast');
      assert.deepEqual([width - toast.right, 820 - toast.bottom], [right, 16], `toast at ${width}px`);
    }
    await context.close();
  });

  it('sizes fields, buttons and icon buttons by layout and window width', async () => {
    const { page, context } = await openWith({ motion: 'reduced' }, { inShell: true });
    const sizes = () => page.evaluate(() => {
      const size = (selector) => {
        const { width, height } = document.querySelector(selector).getBoundingClientRect();
        return [Math.round(width), Math.round(height)];
      };
      return { field: size('.connection-strip input')[1], button: size('.connection-strip .connect-button')[1],
        icon: size('.serial-controls .icon-button') };
    });
    const cases = [
      // The workbench fills the window from 760 px; below it scrolls with the narrow sizes.
      { width: 1280, height: 900, sizes: { field: 32, button: 32, icon: [28, 28] } },
      { width: 700, height: 820, sizes: { field: 44, button: 44, icon: [38, 44] } },
    ];
    for (const { width, height, sizes: expected } of cases) {
      await resize(page, width, height);
      assert.deepEqual(await sizes(), expected, `workbench at ${width}px`);
    }
    // The logs page scrolls below 900 by 600 px: base sizes; from there it fills the window.
    await resize(page, 1280, 900);
    await visitPage(page, '通信日志');
    for (const [width, height, expected] of [[1280, 580, { field: 40, button: 40, icon: [36, 38] }],
      [1280, 900, { field: 32, button: 32, icon: [28, 28] }]]) {
      await resize(page, width, height);
      assert.deepEqual(await sizes(), expected, `logs page at ${width} x ${height}`);
    }
    await context.close();
  });

  it('rings the keyboard focus only', async () => {
    const { page, context } = await openWith({});
    const ring = () => computed(page, '.language-toggle', ['outline-style', 'outline-width', 'outline-offset', 'outline-color']);
    await page.locator('.language-toggle').click();
    assert.equal((await ring())['outline-style'], 'none');
    // Away and back from the keyboard.
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Tab');
    await page.waitForFunction(() => document.activeElement?.matches('.language-toggle'));
    assert.deepEqual(await ring(), { 'outline-style': 'solid', 'outline-width': '2px', 'outline-offset': '3px',
      'outline-color': 'rgb(148, 81, 31)' });
    await context.close();
  });

  it('never scrolls sideways nor lets a text overflow its control, in Chinese and in English', async () => {
    const widths = [360, 400, 430, 600, 720, 760, 761, 900, 1000, 1100, 1240, 1241, 1280, 1600, 1920];
    const pages = { 'zh-CN': ['读卡工作台', '数据块', '密钥管理', '设备配置', '通信日志', '外观设置'],
      en: ['Reader Workbench', 'Memory Blocks', 'Key Management', 'Device Settings', 'Communication Logs', 'Appearance'] };
    // Chinese inside the desktop shell's stand-in (window controls and the serial picker), English in
    // a plain browser (the simulator's choices).
    for (const [language, inShell] of [['zh-CN', true], ['en', false]]) {
      const { page, context } = await openWith({ language, motion: 'reduced' }, { inShell });
      const names = await page.locator('.sidebar nav .nav-item').allInnerTexts();
      assert.deepEqual(names, pages[language]);
      for (const name of names) {
        await resize(page, 1280);
        await visitPage(page, name);
        for (const width of widths) {
          await resize(page, width);
          // A resize can leave a frame or two laid out for the old width on a busy machine: a real
          // overflow stays, so the check waits up to two seconds for a clean layout.
          const faults = await settledFaults(page, () => {
            const found = [];
            const root = document.documentElement;
            if (root.scrollWidth > innerWidth) found.push(`page ${root.scrollWidth}px wide`);
            const actions = document.querySelector('.topbar-actions').getBoundingClientRect();
            const crumbs = [...document.querySelectorAll('.breadcrumb > *')].filter((item) => item.offsetParent !== null);
            if (crumbs.some((item) => item.getBoundingClientRect().right > actions.left)) found.push('breadcrumb under the actions');
            if (actions.right > innerWidth) found.push(`top bar actions end at ${actions.right}px`);
            const main = document.querySelector('.workspace > main');
            if (main.scrollWidth > main.clientWidth) found.push(`main ${main.scrollWidth} > ${main.clientWidth}`);
            const controls = document.querySelectorAll('button, .tag, .connection-badge, .nav-item, .field > span, .section-heading h2');
            for (const control of controls) {
              const style = getComputedStyle(control);
              if (control.offsetParent === null || style.textOverflow === 'ellipsis') continue;
              if (control.scrollWidth > control.clientWidth + 1 || control.scrollHeight > control.clientHeight + 1) {
                found.push(`${control.className || control.tagName} "${control.textContent.trim().slice(0, 30)}"`);
              }
            }
            return found;
          });
          assert.deepEqual(faults, [], `${language} "${name}" at ${width}px`);
        }
      }
      await context.close();
    }
  });
});
