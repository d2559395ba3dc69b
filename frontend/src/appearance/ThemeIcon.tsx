import { Layers, Monitor, Moon, Sun } from 'lucide-react';
import type { ThemeIcon as ThemeIconName } from './preferences';

const icons = { sun: Sun, moon: Moon, layers: Layers, monitor: Monitor } as const;

export function ThemeIcon({ icon, size = 16 }: { icon: ThemeIconName; size?: number }) {
  const Icon = icons[icon];
  return <Icon size={size} aria-hidden="true" />;
}
