import { Key, LayoutGrid, Palette, ScanLine, SlidersHorizontal, Speaker, SquareTerminal } from 'lucide-react';
import type { PageIcon as PageIconName } from '../appState/pages';

const icons = {
  speaker: Speaker,
  scan: ScanLine,
  grid: LayoutGrid,
  key: Key,
  sliders: SlidersHorizontal,
  terminal: SquareTerminal,
  palette: Palette,
} as const;

export function PageIcon({ icon, size = 18 }: { icon: PageIconName; size?: number }) {
  const Icon = icons[icon];
  return <Icon size={size} aria-hidden="true" />;
}
