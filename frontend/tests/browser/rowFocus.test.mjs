// A focused control in the logs table or the traffic stream, whose rows stay in place while each new
// entry is written into the top row, stays with the entry it was given to.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { eventually } from './support.mjs';
import { useBrowser } from './harness.mjs';
import { installLogShell, logShell } from './logShell.mjs';

const harness = useBrowser();

async function openLogsPage(page) {
  await page.locator('.sidebar .nav-item', { hasText: '通信日志' }).click();
  await page.locator('.logs-panel').waitFor();
}

describe('a focused row control while entries arrive', () => {
  // Both lists keep their rows in place and write each new entry into the top row.
  const lists = [
    {
      name: 'the logs table: Enter copies the frame that was focused',
      open: openLogsPage,
      control: (page, hex) => page.locator('.log-table tbody tr', { hasText: hex }).getByRole('button', { name: '复制报文' }),
      chosen: (page) => page.evaluate(() => navigator.clipboard.readText()),
    },
    {
      name: 'the traffic stream: Enter selects the frame that was focused',
      open: async () => {},
      control: (page, hex) => page.locator('.traffic-stream .traffic-row', { hasText: hex }),
      chosen: (page) => page.locator('.traffic-row[aria-pressed="true"] code').innerText(),
    },
  ];
  for (const list of lists) {
    it(list.name, async () => {
      const { page, context, problems } = await harness.openPage({ initScript: installLogShell });
      await context.grantPermissions(['clipboard-read', 'clipboard-write']);
      for (const frame of ['01', '02', '03']) await logShell(page, 'add', 'tx', 'info', '读取卡号', `AA 00 10 ${frame}`, 0x10);
      await list.open(page);
      const chosen = list.control(page, 'AA 00 10 02');
      await chosen.focus();
      for (const frame of ['04', '05']) await logShell(page, 'add', 'tx', 'info', '读取卡号', `AA 00 10 ${frame}`, 0x10);
      await eventually(async () => assert.equal(await list.control(page, 'AA 00 10 05').count(), 1));
      assert.equal(await chosen.evaluate((element) => element === document.activeElement), true,
        'the focus is on the control of the entry it was given to');
      await page.keyboard.press('Enter');
      await eventually(async () => assert.equal(await list.chosen(page), 'AA 00 10 02'));
      assert.deepEqual(problems, []);
      await context.close();
    });
  }

  it('leaves a row whose entry has gone for the list, so that Enter acts on nothing', async () => {
    const { page, context, problems } = await harness.openPage({ initScript: installLogShell });
    for (let frame = 1; frame <= 100; frame += 1) {
      await logShell(page, 'add', 'tx', 'info', '读取卡号', `AA 00 10 ${String(frame).padStart(3, '0')}`, 0x10);
    }
    const oldest = page.locator('.traffic-stream .traffic-row', { hasText: 'AA 00 10 001' });
    await oldest.focus();
    await logShell(page, 'add', 'tx', 'info', '读取卡号', 'AA 00 10 101', 0x10);
    await eventually(async () => assert.equal(await page.locator('.traffic-row', { hasText: 'AA 00 10 101' }).count(), 1));
    await eventually(async () =>
      assert.equal(await page.evaluate(() => document.activeElement?.classList.contains('traffic-stream')), true));
    await page.keyboard.press('Enter');
    await page.waitForTimeout(150);
    assert.equal(await page.locator('.traffic-row[aria-pressed="true"]').count(), 1, 'the detail pane still follows the newest');
    assert.equal(await page.locator('.traffic-detail strong').innerText(), '最近报文');
    assert.deepEqual(problems, []);
    await context.close();
  });
});
