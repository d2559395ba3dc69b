// The serial-port list stays open for presses inside the picker that move no focus, and closes for
// a press outside it.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { useBrowser } from './harness.mjs';

const harness = useBrowser();

describe('the serial-port list', () => {
  it('closes only for a press outside the picker', async () => {
    const { page, context, problems } = await harness.openPage();
    await page.locator('select').filter({ hasText: '串口设备' }).selectOption('serial');
    const trigger = page.getByRole('combobox', { name: '串口' });
    const list = page.getByRole('listbox', { name: '可用串口' });
    await trigger.click();
    await list.waitFor();

    // The simulator lists no ports, so the list shows its empty note below the caption row.
    for (const inside of [page.locator('.serial-label > span'), page.locator('.serial-empty')]) {
      await inside.click();
      assert.equal(await list.isVisible(), true, `a press on ${await inside.textContent()} closed the list`);
    }

    await page.locator('h1, h2').first().click();
    await list.waitFor({ state: 'detached', timeout: 2000 });
    assert.deepEqual(problems, []);
    await context.close();
  });
});
