// Finding and using the page's controls through a WebDriver session, with bounded waits.
import { until } from './timing.mjs';
import { clickAt } from './x11.mjs';

const enterKey = '\uE007';

// XPath of a button by its accessible label or its text.
export const button = (label) => `//button[@aria-label="${label}" or normalize-space()="${label}"]`;

export function pageControls(session) {
  // The control that `xpath` names, once it is there and enabled.
  const control = (xpath, what = xpath) =>
    until(async () => {
      const element = await session.find(xpath);
      // A disabled button that holds the focus keeps it, disabled through aria-disabled alone.
      return element && !(await session.property(element, 'disabled'))
        && (await session.property(element, 'ariaDisabled')) !== 'true' && element;
    }, what);

  // The element's text, or null while there is none. An element that the page replaced between
  // the look-up and the read (a toast that the next one took the place of) counts as not there yet.
  const shownText = async (xpath) => {
    const element = await session.find(xpath);
    if (!element) return null;
    try {
      return await session.text(element);
    } catch (error) {
      if (error.webdriver?.error === 'stale element reference') return null;
      throw error;
    }
  };

  // Waits until the element shows `expected` (a string or a RegExp) and returns the text.
  const waitForText = async (xpath, expected, what) => {
    let text = null;
    const matches = () => (expected instanceof RegExp ? expected.test(text ?? '') : text === expected);
    await until(async () => {
      text = await shownText(xpath);
      return matches();
    }, what).catch((error) => {
      throw new Error(`${error.message}; last shown: ${JSON.stringify(text)}`);
    });
    return text;
  };

  // The centre of an element in screen coordinates.
  const centre = async (element) => {
    const [rect, window] = [await session.rect(element), await session.command('GET', '/window/rect')];
    return { x: Math.round(window.x + rect.x + rect.width / 2), y: Math.round(window.y + rect.y + rect.height / 2) };
  };

  return {
    button,
    control,
    shownText,
    waitForText,
    centre,
    // A WebDriver click on the control.
    press: async (xpath, what) => session.click(await control(xpath, what)),
    // The Enter key on the control.
    pressKey: async (xpath, what) => session.type(await control(xpath, what), enterKey),
    // A real pointer click at the centre of the control, through the X server.
    clickCentre: async (xpath, what) => {
      const { x, y } = await centre(await control(xpath, what));
      clickAt(x, y);
    },
    toast: (message) =>
      waitForText('//div[contains(concat(" ", @class, " "), " toast ")]/span', message, `the toast ${message}`),
    showPage: async (label) => {
      await session.click(await control(`//nav//button[contains(@class, "nav-item") and normalize-space()="${label}"]`, `the page ${label}`));
      await waitForText('//h1', label, `the heading ${label}`);
    },
  };
}
