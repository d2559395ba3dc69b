import { useLayoutEffect, useRef } from 'react';

/**
 * Keeps the readings box inside the section to whole readings: the box stops at the last reading
 * that its room holds whole, so that none shows cut at its bottom while it is not scrolled. It is
 * fitted again whenever the section changes size or its readings change. Put the ref on the section.
 */
export function useWholeReadings<T extends HTMLElement>() {
  const sectionRef = useRef<T>(null);

  useLayoutEffect(() => {
    const section = sectionRef.current;
    if (!section) return undefined;
    const fit = () => {
      const readings = section.querySelector<HTMLElement>('.byte-readings');
      if (readings) fitWholeReadings(readings);
    };
    fit();
    const resized = new ResizeObserver(fit);
    resized.observe(section);
    const changed = new MutationObserver(fit);
    changed.observe(section, { childList: true, subtree: true, characterData: true });
    return () => {
      resized.disconnect();
      changed.disconnect();
    };
  }, []);

  return sectionRef;
}

function fitWholeReadings(readings: HTMLElement) {
  readings.style.maxHeight = '';
  const room = readings.clientHeight;
  const top = readings.getBoundingClientRect().top + readings.clientTop - readings.scrollTop;
  let whole = 0;
  for (const reading of readings.children) {
    const bottom = reading.getBoundingClientRect().bottom - top;
    if (bottom > room + 0.5) break;
    whole = bottom;
  }
  if (whole > 0 && whole < room - 0.5) readings.style.maxHeight = `${Math.ceil(whole)}px`;
}
