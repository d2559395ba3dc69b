/** The serial picker's list: de-duplicated, ordered port entries and their labels. */

export interface PortEntry {
  name: string;
  kind: string;
  description: string | null;
}

export interface PortOption {
  name: string;
  label: string;
  kind: string;
}

const emptyChoiceLabel = '请选择串口';
const manualEntryKind = '未检测到 / 手动指定';

const portCollator = new Intl.Collator(undefined, { numeric: true });

/** One entry per name (the last one listed wins), sorted with digit runs compared as numbers. */
export function distinctSortedPorts(ports: readonly PortEntry[]): PortEntry[] {
  const byName = new Map<string, PortEntry>();
  for (const port of ports) byName.set(port.name, port);
  return [...byName.values()].sort((a, b) => portCollator.compare(a.name, b.name));
}

export function portLabel(port: PortEntry): string {
  const description = (port.description ?? '').trim();
  if (description === '') return port.name;
  const suffix = `(${port.name})`.toLocaleLowerCase();
  if (description.toLocaleLowerCase().endsWith(suffix)) return description;
  return `${description} (${port.name})`;
}

export function portOptions(ports: readonly PortEntry[], value: string): PortOption[] {
  const options: PortOption[] = [{ name: '', label: emptyChoiceLabel, kind: '' }];
  if (value !== '' && !ports.some((port) => port.name === value)) {
    options.push({ name: value, label: value, kind: manualEntryKind });
  }
  for (const port of ports) options.push({ name: port.name, label: portLabel(port), kind: port.kind });
  return options;
}

export type NavigationKey = 'ArrowDown' | 'ArrowUp' | 'Home' | 'End';

export function isNavigationKey(key: string): key is NavigationKey {
  return key === 'ArrowDown' || key === 'ArrowUp' || key === 'Home' || key === 'End';
}

/**
 * The option that a navigation key makes active: Home and End go to the ends, the arrows move one
 * step from the active option (from the value while the list is closed), clamped to the list.
 */
export function nextActiveOption(
  options: readonly PortOption[],
  key: NavigationKey,
  position: string,
): string {
  const last = options.length - 1;
  if (last < 0) return '';
  if (key === 'Home') return options[0]!.name;
  if (key === 'End') return options[last]!.name;
  const index = options.findIndex((option) => option.name === position);
  if (index < 0) return options[0]!.name;
  const step = key === 'ArrowDown' ? 1 : -1;
  return options[Math.min(last, Math.max(0, index + step))]!.name;
}

/** Whether a port option starts with the typed text: its name, the name's last part or its label. */
function startsWithTyped(option: PortOption, typed: string): boolean {
  const wanted = typed.toLocaleLowerCase();
  const texts = [option.name, option.name.split('/').at(-1) ?? '', option.label];
  return texts.some((text) => text.toLocaleLowerCase().startsWith(wanted));
}

/**
 * The port that typed characters make active, or null when none matches. One character, or the same
 * one typed again, moves to the next port after the active option that starts with it, coming round
 * to the top; several characters typed in a row look from the active option on. The empty choice is
 * not a port and never matches.
 */
export function typedActiveOption(options: readonly PortOption[], typed: string, position: string): string | null {
  if (typed === '') return null;
  const repeated = [...typed].every((character) => character === typed[0]);
  const wanted = repeated ? typed[0]! : typed;
  const active = Math.max(0, options.findIndex((option) => option.name === position));
  const start = repeated ? active + 1 : active;
  for (let step = 0; step < options.length; step += 1) {
    const option = options[(start + step) % options.length]!;
    if (option.name !== '' && startsWithTyped(option, wanted)) return option.name;
  }
  return null;
}
