// The page from the keyboard: where the focus goes after each operation, the lists walked with the
// arrows, the skip link, the type-ahead of the serial picker, and what a screen reader is given to
// hear (the toast's live region, the logs' match count, the Chinese texts of the English interface).
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { eventually } from './support.mjs';
import { useBrowser } from './harness.mjs';
import { installLogShell, logShell } from './logShell.mjs';

const harness = useBrowser();

const button = (page, name) => page.getByRole('button', { name, exact: true });
const idle = (page) => page.waitForFunction(() => !document.querySelector('[aria-busy="true"]'));

/** What holds the focus: a short description, "body" when nothing does. */
const focusedElement = (page) => page.evaluate(() => {
  const active = document.activeElement;
  if (!active || active === document.body) return 'body';
  return `${active.tagName.toLowerCase()} ${(active.getAttribute('aria-label') || active.textContent).trim()}`;
});

/** Presses Enter on the control, which takes the focus first, as Tab would have given it. */
async function pressEnterOn(locator) {
  await locator.focus();
  await locator.press('Enter');
}

/** Connects the simulator from the keyboard; the focus is on the connect button after. */
async function connectByKeyboard(page) {
  await pressEnterOn(button(page, '连接设备'));
  await page.locator('.connection-badge.online').waitFor();
  await idle(page);
}

async function showPage(page, label) {
  await page.locator('.sidebar .nav-item', { hasText: label }).click();
  await page.locator('.page-heading h1', { hasText: label }).waitFor();
}

/** Fills the first byte of the block editor, so that edits are pending. */
async function editFirstByte(page, value) {
  await page.locator('.hex-editor input').first().fill(value);
  await page.locator('.editor-toolbar').filter({ hasText: '有未写入的修改' }).waitFor();
}

describe('the focus after an operation', () => {
  // Each case ends an operation from the keyboard and names where the focus is then.
  const cases = [
    {
      name: '"连接设备" keeps it through the connection, as "断开连接"',
      run: async (page) => connectByKeyboard(page),
      focused: 'button 断开连接',
    },
    {
      name: '"读取卡号" keeps it through the read',
      run: async (page) => {
        await connectByKeyboard(page);
        await pressEnterOn(button(page, '读取卡号'));
        await page.locator('.toast', { hasText: '读取卡号成功' }).waitFor();
        await idle(page);
      },
      focused: 'button 读取卡号',
    },
    {
      name: 'connecting to the second product keeps it on the connect button while its page replaces the workbench',
      run: async (page) => {
        await page.getByLabel('模拟产品').selectOption('1');
        await connectByKeyboard(page);
        await page.locator('.page-heading h1', { hasText: '墨角蝉扩展' }).waitFor();
      },
      focused: 'button 断开连接',
    },
    {
      name: '"全部日志" gives it to the heading of the logs page',
      run: async (page) => {
        await pressEnterOn(button(page, '全部日志'));
        await page.locator('.logs-panel').waitFor();
      },
      focused: 'h1 通信日志',
    },
    {
      name: '"确认执行" of the write goes back to "写入块", which keeps it through the write',
      run: async (page) => {
        await connectByKeyboard(page);
        await showPage(page, '数据块');
        await button(page, '选择块 1').click();
        await editFirstByte(page, 'AB');
        await pressEnterOn(button(page, '写入块'));
        await pressEnterOn(page.locator('dialog[open]').getByRole('button', { name: '确认执行' }));
        await page.locator('.toast', { hasText: '写入数据块成功' }).waitFor();
        await idle(page);
      },
      focused: 'button 写入块',
    },
    {
      name: '"确认执行" of the clearing goes back to "清空日志", which stays focused though the empty log disables it',
      run: async (page) => {
        await connectByKeyboard(page);
        await showPage(page, '通信日志');
        await pressEnterOn(button(page, '清空日志'));
        await pressEnterOn(page.locator('dialog[open]').getByRole('button', { name: '确认执行' }));
        await page.locator('.logs-panel .empty-state').waitFor();
        await idle(page);
        assert.equal(await button(page, '清空日志').getAttribute('aria-disabled'), 'true');
      },
      focused: 'button 清空日志',
    },
    {
      name: 'closing a toast goes back to the control that had the focus before it',
      run: async (page) => {
        await connectByKeyboard(page);
        await page.getByLabel('工作台自动模式').focus();
        await pressEnterOn(page.locator('.toast').getByRole('button', { name: '关闭提示' }));
        await page.locator('.toast').waitFor({ state: 'detached' });
      },
      focused: 'select 工作台自动模式',
    },
    {
      name: 'closing the easter egg goes back to the gain slider',
      run: async (page) => {
        await connectByKeyboard(page);
        const slider = page.getByLabel('工作台天线增益');
        // The simulated module's gain is 7 already: down and up again raises the egg.
        await slider.focus();
        await slider.press('Home');
        await slider.press('End');
        await pressEnterOn(page.locator('.gain-easter-egg').getByRole('button', { name: '关闭彩蛋' }));
        await page.locator('.gain-easter-egg').waitFor({ state: 'detached' });
      },
      focused: 'input 工作台天线增益',
    },
  ];
  for (const { name, run, focused } of cases) {
    it(name, async () => {
      const { page, context, problems } = await harness.openPage();
      await run(page);
      assert.equal(await focusedElement(page), focused);
      assert.deepEqual(problems, []);
      await context.close();
    });
  }

  it('goes to the narrow memory map\'s toggle after a block chosen with edits pending, cancelled or confirmed', async () => {
    const { page, context, problems } = await harness.openPage({ viewport: { width: 1000, height: 580 } });
    await connectByKeyboard(page);
    await showPage(page, '数据块');
    await editFirstByte(page, 'CD');
    const toggle = page.locator('.memory-map-toggle');
    for (const answer of ['取消', '确认执行']) {
      await pressEnterOn(toggle);
      await pressEnterOn(button(page, '选择块 9'));
      const dialog = page.locator('dialog[open]');
      await dialog.getByRole('heading', { name: '放弃未写入的数据？' }).waitFor();
      await pressEnterOn(dialog.locator('.dialog-actions').getByRole('button', { name: answer }));
      await dialog.waitFor({ state: 'detached' });
      await eventually(async () => assert.equal(await focusedElement(page), `button ${await toggle.getAttribute('aria-label')}`));
    }
    assert.match(await toggle.innerText(), /块 09/);
    assert.deepEqual(problems, []);
    await context.close();
  });
});

describe('the long lists are one Tab stop each, walked with the arrows', () => {
  it('walks the traffic list with Up and Down and selects with Enter', async () => {
    const { page, context, problems } = await harness.openPage({ initScript: installLogShell });
    for (const frame of ['01', '02', '03', '04']) await logShell(page, 'add', 'tx', 'info', '读取卡号', `AA 00 10 ${frame}`, 0x10);
    const rows = page.locator('.traffic-stream .traffic-row');
    await eventually(async () => assert.equal(await rows.count(), 4));
    const tabStops = () => page.locator('.traffic-row[tabindex="0"]').count();
    assert.equal(await tabStops(), 1);

    // Tab from the pause button reaches one row and then leaves the list.
    await button(page, '暂停实时通信').focus();
    await page.keyboard.press('Tab');
    const focusedFrame = () => page.evaluate(() => document.activeElement.querySelector('code')?.textContent);
    assert.equal(await focusedFrame(), 'AA 00 10 04');
    for (const [key, frame] of [['ArrowDown', '03'], ['ArrowDown', '02'], ['ArrowUp', '03'], ['ArrowDown', '02'], ['ArrowDown', '01'], ['ArrowDown', '01']]) {
      await page.keyboard.press(key);
      assert.equal(await focusedFrame(), `AA 00 10 ${frame}`, `after ${key}`);
    }
    assert.equal(await tabStops(), 1);
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('Enter');
    await eventually(async () => assert.equal(await page.locator('.traffic-row[aria-pressed="true"] code').innerText(), 'AA 00 10 02'));
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.closest('.traffic-stream')), null, 'Tab leaves the list');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focusedFrame(), 'AA 00 10 02', 'Shift+Tab comes back to the row walked to');
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('walks the memory map with the four arrows, Home and End, and selects with Enter', async () => {
    const { page, context, problems } = await harness.openPage();
    await showPage(page, '数据块');
    const cells = page.locator('.block-cell');
    assert.equal(await page.locator('.block-cell[tabindex="0"]').count(), 1);
    assert.equal(await page.locator('.block-cell[tabindex="0"]').getAttribute('aria-label'), '选择块 1');
    await page.locator('.block-cell[tabindex="0"]').focus();
    const steps = [['ArrowRight', 2], ['ArrowDown', 6], ['ArrowDown', 10], ['ArrowLeft', 9], ['ArrowUp', 5], ['End', 63],
      ['ArrowDown', 63], ['ArrowRight', 63], ['Home', 0], ['ArrowUp', 0], ['ArrowLeft', 0], ['ArrowDown', 4]];
    for (const [key, block] of steps) {
      await page.keyboard.press(key);
      assert.equal(await focusedElement(page), `button 选择块 ${block}`, `after ${key}`);
    }
    assert.equal(await page.locator('.block-cell[tabindex="0"]').count(), 1);
    await page.keyboard.press('Enter');
    await page.locator('.memory-block-identity h2').filter({ hasText: '块 04' }).waitFor();
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.classList.contains('block-cell')), false, 'Tab leaves the map');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focusedElement(page), 'button 选择块 4');
    assert.equal(await cells.count(), 64);
    assert.deepEqual(problems, []);
    await context.close();
  });
});

describe('the skip link', () => {
  for (const [language, text] of [['zh-CN', '跳到页面内容'], ['en', 'Skip to the page']]) {
    it(`is the first Tab stop and moves into the page (${language})`, async () => {
      const { page, context, problems } = await harness.openPage({
        initScript: (stored) => localStorage.setItem('rx20.language', stored), initArg: language,
      });
      await page.keyboard.press('Tab');
      assert.equal(await focusedElement(page), `a ${text}`);
      const link = page.locator('.skip-link');
      const box = await link.boundingBox();
      assert.ok(box.width > 20 && box.height > 20, 'it takes room while it has the focus');
      const drawn = await page.evaluate(({ x, y }) => document.elementFromPoint(x, y)?.closest('.skip-link') !== null,
        { x: box.x + box.width / 2, y: box.y + box.height / 2 });
      assert.equal(drawn, true, 'it is drawn above the page, not clipped');
      await page.keyboard.press('Enter');
      assert.equal(await page.evaluate(() => document.querySelector('.page-content').contains(document.activeElement)), true);
      assert.deepEqual(problems, []);
      await context.close();
    });
  }
});

describe('the serial picker\'s open list', () => {
  const ports = [
    { name: '/dev/ttyACM0', kind: 'USB', description: null },
    { name: '/dev/ttyS0', kind: 'Serial', description: null },
    { name: '/dev/ttyUSB0', kind: 'USB', description: 'CH340 serial adapter' },
    { name: '/dev/ttyUSB1', kind: 'USB', description: null },
  ];
  it('moves to the next port whose name starts with the typed letters', async () => {
    const { page, context, problems } = await harness.openPage({
      // A desktop shell that lists the ports and answers no snapshot.
      initScript: (listed) => {
        const done = () => Promise.resolve();
        window.__RX20__ = {
          inShell: true,
          invoke: (cmd) => (cmd === 'list_ports' ? Promise.resolve(listed) : new Promise(() => {})),
          isMaximized: () => Promise.resolve(false),
          isFullscreen: () => Promise.resolve(false),
          scaleFactor: () => Promise.resolve(1),
          outerPosition: () => Promise.resolve({ x: 0, y: 0 }),
          setPosition: done, startDragging: done, minimize: done, toggleMaximize: done, unminimize: done, close: done,
          onResized: () => () => {},
        };
      },
      initArg: ports,
    });
    const trigger = page.getByRole('combobox', { name: '串口' });
    await eventually(async () => assert.match(await page.locator('.serial-label').innerText(), /4/));
    await trigger.focus();
    await page.keyboard.press('ArrowDown');
    const active = () => page.locator('.serial-option[data-active="true"]').innerText().then((text) => text.split('\n')[0]);
    // Letters typed apart each start a new search; a letter typed again steps to the next match.
    const typed = [['c', 'CH340 serial adapter (/dev/ttyUSB0)'], ['t', '/dev/ttyUSB1'], ['t', '/dev/ttyACM0'], ['x', '/dev/ttyACM0']];
    for (const [key, label] of typed) {
      await page.keyboard.press(key);
      assert.equal(await active(), label, `after ${key}`);
      await page.waitForTimeout(600);
    }
    // Letters typed in a row make one text.
    await page.keyboard.type('ttys', { delay: 50 });
    assert.equal(await active(), '/dev/ttyS0');
    await page.keyboard.press('Enter');
    assert.match(await trigger.innerText(), /\/dev\/ttyS0/);
    assert.deepEqual(problems, []);
    await context.close();
  });
});

describe('what a screen reader hears', () => {
  it('puts each toast\'s text into one live region that is in the page from the start', async () => {
    const { page, context, problems } = await harness.openPage();
    const region = page.locator('.toast-announcer');
    assert.equal(await region.getAttribute('role'), 'status');
    assert.equal(await region.innerText(), '');
    const regionNode = await region.elementHandle();
    await connectByKeyboard(page);
    await eventually(async () => assert.equal(await region.innerText(), '模拟设备已连接'));
    assert.equal(await page.locator('.toast').getAttribute('role'), null, 'the toast drawn is no live region of its own');
    // The same text again is a new element in the region, so it is heard again.
    const first = await region.locator('span').elementHandle();
    await pressEnterOn(button(page, '读取卡号'));
    await eventually(async () => assert.equal(await region.innerText(), '读取卡号成功'));
    await pressEnterOn(button(page, '读取卡号'));
    await eventually(async () => assert.equal(await region.innerText(), '读取卡号成功'));
    assert.equal(await first.evaluate((node) => node.isConnected), false);
    assert.equal(await regionNode.evaluate((node) => node.isConnected), true, 'the region itself stays');
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('announces the logs\' match count politely once the search rests', async () => {
    const { page, context, problems } = await harness.openPage({ initScript: installLogShell });
    for (const frame of ['01', '02', '12']) await logShell(page, 'add', 'tx', 'info', '读取卡号', `AA 00 10 ${frame}`, 0x10);
    await showPage(page, '通信日志');
    const status = page.locator('.logs-panel [role="status"]');
    assert.equal(await status.getAttribute('aria-live'), 'polite');
    assert.equal(await status.textContent(), '', 'opening the page announces nothing');
    await page.getByLabel('搜索日志').pressSequentially('10 0', { delay: 30 });
    await eventually(async () => assert.equal(await status.textContent(), '2 条'));
    await page.getByLabel('日志筛选').selectOption('rx');
    await eventually(async () => assert.equal(await status.textContent(), '0 条'));
    assert.deepEqual(problems, []);
    await context.close();
  });

  it('marks the Chinese texts of the English interface as Chinese', async () => {
    const { page, context, problems } = await harness.openPage({ initScript: installLogShell });
    await logShell(page, 'add', 'rx', 'success', '主动上报 · 卡号 E045AFAB', 'AA 00 90 01', 0x90);
    await logShell(page, 'add', 'tx', 'info', '装载密钥', '[密钥已隐藏]', 0x2b);
    await eventually(async () => assert.equal(await page.locator('.traffic-row').count(), 2));
    const marked = () => page.evaluate(() => [...document.querySelectorAll('body [lang="zh-CN"]')]
      .map((element) => element.textContent.trim()));
    // The Chinese interface needs no marks: the page's own language holds (the toggle's "中文" aside).
    assert.deepEqual(await marked(), []);
    await button(page, 'Switch to English').click();
    await page.locator('.page-heading h1', { hasText: 'Reader Workbench' }).waitFor();
    const inEnglish = await marked();
    for (const text of ['主动上报 · 卡号 E045AFAB', '[密钥已隐藏]', '中文']) assert.ok(inEnglish.includes(text), `${text} in ${JSON.stringify(inEnglish)}`);
    assert.equal(inEnglish.some((text) => /[A-Za-z]{4}/.test(text) && !/[\u3400-\u9fff]/.test(text)), false, 'no English text is marked');
    await showPage(page, 'Communication Logs');
    assert.equal(await page.locator('.log-hex', { hasText: '[密钥已隐藏]' }).getAttribute('lang'), 'zh-CN');
    assert.equal(await page.locator('.log-hex', { hasText: 'AA 00 90 01' }).getAttribute('lang'), null);
    assert.deepEqual(problems, []);
    await context.close();
  });
});
