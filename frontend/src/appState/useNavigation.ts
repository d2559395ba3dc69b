import { useCallback, useMemo, useRef, useState } from 'react';
import { useLatest } from '../shared/useLatest';
import type { PageId } from './pages';

/** Runs `move` once leaving the page is agreed; a page whose work would be lost asks first. */
export type LeaveGuard = (move: () => void) => void;

/** The page shown, the narrow window's navigation drawer and the moves between pages. */
export function useNavigation(leaveGuard: LeaveGuard) {
  const [page, setPage] = useState<PageId>('overview');
  const [drawerOpen, setDrawerOpen] = useState(false);
  const mainRef = useRef<HTMLElement>(null);
  const latest = useLatest({ page, leaveGuard });

  const navigate = useCallback((target: PageId) => {
    const move = () => {
      setPage(target);
      setDrawerOpen(false);
      mainRef.current?.scrollTo({ top: 0 });
    };
    // Choosing the page already shown keeps whatever that page holds.
    if (target === latest.current.page) move();
    else latest.current.leaveGuard(move);
  }, [latest]);

  return useMemo(
    () => ({ page, setPage, navigate, drawerOpen, setDrawerOpen, mainRef }),
    [page, navigate, drawerOpen],
  );
}
