import { useLayoutEffect, useRef, useState } from 'react';

/**
 * How many characters the traffic rows' one-line byte text holds, measured on a row's byte line
 * whenever the list changes size or its rows change; null while no row shows bytes or where the
 * bytes wrap instead (narrow windows). Put the returned ref on the list's room.
 */
export function useByteLineRoom<T extends HTMLElement>(rows: unknown) {
  const roomRef = useRef<T>(null);
  const [room, setRoom] = useState<number | null>(null);

  useLayoutEffect(() => {
    const element = roomRef.current;
    if (!element) return undefined;
    const measure = () => setRoom(charactersIn(element.querySelector<HTMLElement>('.traffic-row code')));
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, [rows]);

  return { roomRef, room };
}

const measureCanvas = typeof document === 'undefined' ? null : document.createElement('canvas').getContext('2d');

function charactersIn(line: HTMLElement | null): number | null {
  if (!line || !measureCanvas) return null;
  const style = getComputedStyle(line);
  if (style.whiteSpace !== 'nowrap') return null;
  measureCanvas.font = `${style.fontStyle} ${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
  const digit = measureCanvas.measureText('0').width;
  return digit > 0 ? Math.floor((line.clientWidth + 0.5) / digit) : null;
}
