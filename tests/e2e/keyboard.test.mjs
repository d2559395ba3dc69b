// The window from the keyboard, in the program's own web view: WebKit reports the removal of the
// focused element with no focus event, and its dialogs give the focus back in their own way.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { openProgram, pageControls, until } from './harness/harness.mjs';

const keys = { Tab: '\uE004', Enter: '\uE007', ArrowDown: '\uE015' };

describe('the window from the keyboard', () => {
  let program;
  let session;
  let page;

  before(async () => {
    program = await openProgram();
    ({ session } = program);
    page = pageControls(session);
  });

  after(() => program?.close());

  const press = (name) => session.command('POST', '/actions', {
    actions: [{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: keys[name] }, { type: 'keyUp', value: keys[name] }] }],
  });
  // What holds the focus: a short description, "body" when nothing does.
  const focused = () => session.execute(`const active = document.activeElement;
    if (!active || active === document.body) return 'body';
    return active.tagName.toLowerCase() + ' ' + (active.getAttribute('aria-label') || active.textContent).trim();`);
  const focus = (selector) => session.execute('document.querySelector(arguments[0]).focus()', selector);
  const idle = () => until(() => session.execute('return !document.querySelector(\'[aria-busy="true"]\')'), 'the operation\'s end');

  it('starts at the skip link, keeps the focus on the connect button and gives it to the heading of a new page', async () => {
    await session.execute('document.activeElement?.blur()');
    await press('Tab');
    assert.equal(await focused(), 'a 跳到页面内容');

    await session.evaluate(`async () => {
      const kind = [...document.querySelectorAll('select')].find((select) => select.textContent.includes('模拟设备'));
      kind.value = 'simulation';
      kind.dispatchEvent(new Event('change', { bubbles: true }));
    }`);
    await focus('.connect-button');
    await press('Enter');
    await page.waitForText('//*[contains(@class, "connection-badge")]', '模拟设备已连接', 'the connection');
    await idle();
    assert.equal(await focused(), 'button 断开连接');

    // The traffic list is one Tab stop: Tab from the pause button reaches a row, Down the next one.
    await focus('[aria-label="暂停实时通信"]');
    await press('Tab');
    const row = () => session.execute('return document.activeElement.closest(".traffic-row")?.dataset.entryId ?? null');
    const first = await row();
    assert.notEqual(first, null);
    await press('ArrowDown');
    assert.notEqual(await row(), first);
    assert.equal(await session.execute('return document.querySelectorAll(\'.traffic-row[tabindex="0"]\').length'), 1);

    // "全部日志" is removed with the workbench.
    await focus('[aria-label="全部日志"]');
    await press('Enter');
    await page.waitForText('//h1', '通信日志', 'the logs page');
    await until(async () => (await focused()) === 'h1 通信日志', 'the focus on the heading');
  });
});
