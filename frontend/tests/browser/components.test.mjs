// The shared components in a real browser, on the fixture page.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { useBrowser } from './harness.mjs';

const harness = useBrowser({ site: 'fixtures' });

async function openFixture(language) {
  const opened = await harness.openPage({
    initScript: (stored) => {
      if (stored && !sessionStorage.getItem('seeded')) {
        sessionStorage.setItem('seeded', '1');
        localStorage.setItem('rx20.language', stored);
      }
    },
    initArg: language ?? null,
  });
  await opened.page.locator('#number-value').waitFor();
  return opened;
}

describe('NumberField', () => {
  it('shows its error only after the field is left, and clears it at the next keystroke', async () => {
    const { page, context } = await openFixture();
    const input = page.getByRole('spinbutton', { name: '新地址' });
    await input.fill('300');
    assert.equal(await page.locator('.number-error').count(), 0);
    assert.equal(await page.locator('#number-value').textContent(), '300');
    await input.blur();
    assert.equal(await page.locator('.number-error').textContent(), '请输入 0–255 的整数');
    assert.equal(await input.getAttribute('aria-invalid'), 'true');
    const describedBy = await input.getAttribute('aria-describedby');
    assert.equal(await page.locator('.number-error').getAttribute('id'), describedBy);
    await input.press('Backspace');
    assert.equal(await page.locator('.number-error').count(), 0);
    assert.equal(await input.getAttribute('aria-invalid'), null);
    await context.close();
  });

  it('keeps 07 while the value is 7, writes it as 7 when left, and reports blank as NaN', async () => {
    const { page, context } = await openFixture();
    const input = page.getByRole('spinbutton', { name: '新地址' });
    await input.fill('07');
    assert.equal(await page.locator('#number-value').textContent(), '7');
    assert.equal(await input.inputValue(), '07');
    await input.blur();
    assert.equal(await input.inputValue(), '7');
    await input.fill('');
    assert.equal(await page.locator('#number-value').textContent(), 'NaN');
    await page.locator('#set-seven').click();
    assert.equal(await input.inputValue(), '7');
    await context.close();
  });

  it('shows the error in English after a language switch', async () => {
    const { page, context } = await openFixture('en');
    const input = page.getByRole('spinbutton', { name: 'New address' });
    await input.fill('300');
    await input.blur();
    assert.equal(await page.locator('.number-error').textContent(), 'Enter an integer from 0 to 255');
    await page.getByRole('button', { name: '切换到中文' }).click();
    assert.equal(await page.locator('.number-error').textContent(), '请输入 0–255 的整数');
    assert.equal(await page.locator('.field small').textContent(), '地址范围 0–255，默认地址为 0。');
    await context.close();
  });
});

describe('ConfirmDialog', () => {
  it('opens modally with the focus on cancel and runs the chosen action', async () => {
    const { page, context } = await openFixture();
    await page.locator('#ask').click();
    const dialog = page.getByRole('dialog', { name: '清空通信日志' });
    await dialog.waitFor();
    assert.equal(await dialog.evaluate((element) => element.matches(':modal')), true);
    const focused = await page.evaluate(() => document.activeElement?.textContent);
    assert.equal(focused, '取消');
    assert.match((await dialog.locator('.dialog-actions .btn').last().getAttribute('class')) ?? '', /btn-primary/);
    await dialog.getByRole('button', { name: '确认执行' }).click();
    assert.equal(await page.locator('#outcome').textContent(), 'confirmed');
    assert.equal(await dialog.isVisible(), false);
    await context.close();
  });

  it('cancels on Escape, twice in a row as well, and shows details in the danger style', async () => {
    const { page, context } = await openFixture();
    for (let attempt = 0; attempt < 2; attempt += 1) {
      await page.locator('#ask-danger').click();
      const dialog = page.getByRole('dialog', { name: '清空通信日志' });
      await dialog.waitFor();
      assert.equal(await dialog.locator('pre').textContent(), '块 3');
      assert.match((await dialog.getByRole('button', { name: '确认执行' }).getAttribute('class')) ?? '', /btn-error/);
      await page.keyboard.press('Escape');
      await page.waitForFunction(
        (expected) => document.querySelector('#outcome')?.textContent === expected,
        `cancelled ${attempt + 1}`,
      );
      assert.equal(await dialog.isVisible(), false);
    }
    await page.locator('#ask').click();
    await page.getByRole('dialog').getByRole('button', { name: '取消' }).first().click();
    assert.equal(await page.locator('#outcome').textContent(), 'cancelled 3');
    await context.close();
  });
});

describe('Field and downloadFile', () => {
  it('focuses the control when its label is clicked', async () => {
    const { page, context } = await openFixture();
    await page.locator('.field > span', { hasText: '新地址' }).click();
    assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('type')), 'number');
    await context.close();
  });

  it('hands the text to the browser as a file download with its name', async () => {
    const { page, context } = await openFixture();
    const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#download').click()]);
    assert.equal(download.suggestedFilename(), 'block-4.json');
    const chunks = [];
    for await (const chunk of await download.createReadStream()) chunks.push(chunk);
    assert.equal(Buffer.concat(chunks).toString('utf8'), '{"block":4}');
    assert.equal(await page.locator('a[download]').count(), 0);
    await context.close();
  });
});

describe('Button and LanguageToggle', () => {
  it('disables a busy button and shows its spinner', async () => {
    const { page, context } = await openFixture();
    const button = page.locator('#busy');
    assert.equal(await button.locator('.spin').count(), 0);
    await button.click();
    assert.equal(await button.isDisabled(), true);
    assert.equal(await button.locator('svg.spin').count(), 1);
    assert.match((await button.getAttribute('class')) ?? '', /^btn button btn-outline secondary/);
    await context.close();
  });

  it('names the other language and switches the page to it', async () => {
    const { page, context } = await openFixture();
    const toggle = page.locator('.language-toggle');
    assert.equal(await toggle.getAttribute('aria-label'), 'Switch to English');
    assert.equal(await toggle.locator('span').getAttribute('lang'), 'en');
    assert.equal(await toggle.textContent(), 'EN');
    await toggle.click();
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
    assert.equal(await page.evaluate(() => document.title), 'Quillmot No. 1 · RX-20');
    assert.equal(await toggle.getAttribute('title'), '切换到中文');
    assert.equal(await toggle.textContent(), '中文');
    assert.equal(await page.evaluate(() => localStorage.getItem('rx20.language')), 'en');
    await context.close();
  });
});

describe('ErrorBoundary', () => {
  it('replaces everything with the fatal-error screen, whose button reloads the page', async () => {
    const { page, context } = await openFixture();
    await page.locator('#fail').click();
    const fatal = page.locator('#root > main.fatal-error');
    await fatal.waitFor();
    assert.equal(await page.locator('#root > *').count(), 1);
    assert.equal(await page.locator('#number-value').count(), 0);
    assert.equal(await fatal.locator('h1').textContent(), '界面暂时无法显示');
    assert.equal(await fatal.locator('p').textContent(), '块 7 无法绘制');
    await fatal.getByRole('button', { name: '重新加载' }).click();
    await page.locator('#number-value').waitFor();
    assert.equal(await page.locator('.fatal-error').count(), 0);
    await context.close();
  });

  it('translates the screen and the failure message in English', async () => {
    const { page, context } = await openFixture('en');
    await page.locator('#fail').click();
    const fatal = page.locator('main.fatal-error');
    await fatal.waitFor();
    assert.equal(await fatal.locator('h1').textContent(), 'The interface could not be displayed');
    assert.equal(await fatal.locator('p').textContent(), 'Block 7 无法绘制');
    assert.equal(await fatal.getByRole('button').textContent(), 'Reload');
    await context.close();
  });
});
