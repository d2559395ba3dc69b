import { useEffect, useRef } from 'react';

/** True while the component is mounted, for callbacks that may arrive after it is gone. */
export function useMounted(): { readonly current: boolean } {
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);
  return mounted;
}
