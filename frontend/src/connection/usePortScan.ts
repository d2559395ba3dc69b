import { useCallback, useEffect, useRef, useState } from 'react';
import type { PortInfo } from '../bridge/records';
import { errorMessage } from '../shared/errors';
import { useMounted } from '../shared/useMounted';
import { distinctSortedPorts, type PortEntry } from './ports';

const portScanIntervalMs = 3000;

/** Keeps the serial ports fresh while enabled: a scan at once, every 3 s and on window focus. */
export function usePortScan(listPorts: () => Promise<PortInfo[]>, enabled: boolean) {
  const [ports, setPorts] = useState<PortEntry[]>([]);
  const [scanning, setScanning] = useState(false);
  const [scanError, setScanError] = useState('');
  const inFlight = useRef(false);
  const mounted = useMounted();

  const scan = useCallback(async () => {
    if (inFlight.current) return;
    inFlight.current = true;
    setScanning(true);
    try {
      const listed = await listPorts();
      if (!mounted.current) return;
      setPorts(distinctSortedPorts(listed));
      setScanError('');
    } catch (failure) {
      if (mounted.current) setScanError(errorMessage(failure));
    } finally {
      inFlight.current = false;
      if (mounted.current) setScanning(false);
    }
  }, [listPorts, mounted]);

  useEffect(() => {
    if (!enabled) return undefined;
    // eslint-disable-next-line react-hooks/set-state-in-effect -- the first scan starts with the effect and marks itself running at once, so that refresh waits for it
    void scan();
    const timer = setInterval(() => void scan(), portScanIntervalMs);
    const onFocus = () => void scan();
    window.addEventListener('focus', onFocus);
    return () => {
      clearInterval(timer);
      window.removeEventListener('focus', onFocus);
    };
  }, [enabled, scan]);

  return { ports, scanning, scanError, scan };
}
