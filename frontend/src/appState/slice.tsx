import { createContext, useContext, type ReactNode } from 'react';

/** Puts a slice's value around the children. */
export type SliceProvider = (children: ReactNode) => ReactNode;

/**
 * One group of shell-held state handed down to the pages: its hook and its provider. Each slice has
 * a context of its own, so a component redraws only when a slice that it reads changes.
 */
export function createSlice<T>(name: string): readonly [useSlice: () => T, provide: (value: T) => SliceProvider] {
  const context = createContext<T | null>(null);
  context.displayName = name;
  const useSlice = (): T => {
    const value = useContext(context);
    if (value === null) throw new Error(`The ${name} slice is read outside its provider.`);
    return value;
  };
  const provide = (value: T): SliceProvider => (children) => <context.Provider value={value}>{children}</context.Provider>;
  return [useSlice, provide];
}

/** Wraps the children in the given providers, the first outermost. */
export function ProvideSlices({ slices, children }: { slices: readonly SliceProvider[]; children: ReactNode }) {
  return slices.reduceRight<ReactNode>((inner, provide) => provide(inner), children);
}
