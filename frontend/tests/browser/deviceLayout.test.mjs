// The device page's sections in their order, in the two-column and the one-column layout: two
// columns read column by column, the communication and radio panels side by side on top.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { useBrowser } from './harness.mjs';

const harness = useBrowser();

const goTo = (page, name) => page.getByRole('button', { name, exact: true }).click();

describe('device page layout', () => {
  it('reads its four sections in their order, column by column in two columns and down one column', async () => {
    const order = ['通信参数', '模块自动方式', '射频与防重读', '会话选项'];
    for (const viewport of [{ width: 1280, height: 820 }, { width: 720, height: 820 }]) {
      const { page, context, problems } = await harness.openPage({ viewport });
      if (viewport.width < 900) await page.getByRole('button', { name: '打开导航' }).click();
      await goTo(page, '设备配置');
      const sections = await page.locator('.device-settings > section').evaluateAll((elements) =>
        elements.map((element) => {
          const { top, left } = element.getBoundingClientRect();
          return { title: element.querySelector('h2')?.textContent, top: Math.round(top), left: Math.round(left) };
        }));
      assert.deepEqual(sections.map(({ title }) => title), order, `document order at ${viewport.width} px`);
      const onScreen = [...sections].sort((a, b) => a.left - b.left || a.top - b.top);
      assert.deepEqual(onScreen.map(({ title }) => title), order, `reading order on screen at ${viewport.width} px`);
      if (viewport.width < 900) {
        assert.equal(new Set(sections.map(({ left }) => left)).size, 1, 'one column');
      } else {
        const [communication, , radio] = sections;
        assert.equal(communication.top, radio.top, 'the communication and radio panels side by side');
        assert.ok(communication.left < radio.left, 'the communication panel on the left');
      }
      assert.deepEqual(problems, []);
      await context.close();
    }
  });
});
