import assert from 'node:assert/strict';

/** Retries an assertion until it holds or the time is up; waits on state, measures no speed. */
export async function eventually(check, timeoutMs = 8000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    try {
      return await check();
    } catch (failure) {
      if (Date.now() > deadline) throw failure;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }
}

export async function toastText(page) {
  const toast = page.locator('.toast');
  await toast.waitFor();
  return (await toast.innerText()).trim();
}

export async function expectToast(page, text, { error = false } = {}) {
  await eventually(async () => {
    assert.equal(await toastText(page), text);
    assert.equal(await page.locator('.toast').evaluate((toast) => toast.classList.contains('error')), error);
    assert.equal(await page.locator('.toast-announcer').innerText(), text);
  });
}

export const heading = (page) => page.locator('.page-heading h1').innerText();

export async function connect(page) {
  await page.getByRole('button', { name: '连接设备', exact: true }).click();
  await page.locator('.connection-badge.online').waitFor();
}

export async function disconnect(page) {
  await page.getByRole('button', { name: '断开连接', exact: true }).click();
  await page.locator('.connection-badge:not(.online)').waitFor();
}

export const navItems = (page) => page.locator('.sidebar nav .nav-item').allInnerTexts();
