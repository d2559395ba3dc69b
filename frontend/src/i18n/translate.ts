import { translationEntries } from './dictionary';

export type Language = 'zh-CN' | 'en';

/** Placeholder patterns may nest this deep; beyond it only whole-text lookups remain. */
const maxPatternDepth = 4;

const cjkCharacter = /[\u3400-\u9fff]/;
const placeholder = /\{(\d)\}/g;

export interface PlaceholderPattern {
  key: string;
  matcher: RegExp;
  english: string;
}

const dictionary: ReadonlyMap<string, string> = new Map(translationEntries);

function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

function buildPattern(key: string, english: string): PlaceholderPattern {
  const source = key
    .split(placeholder)
    // split() with a capture group alternates literal pieces and placeholder digits.
    .map((piece, index) => (index % 2 === 0 ? escapeRegExp(piece) : '([\\s\\S]*?)'))
    .join('');
  return { key, matcher: new RegExp(`^${source}$`), english };
}

function literalLength(key: string): number {
  return key.replace(placeholder, '').length;
}

/** Patterns for the keys that hold placeholders, longest literal text first (stable for ties). */
export const placeholderPatterns: readonly PlaceholderPattern[] = translationEntries
  .filter(([key]) => key.search(placeholder) >= 0)
  .map(([key, english]) => buildPattern(key, english))
  .sort((a, b) => literalLength(b.key) - literalLength(a.key));

function normalise(text: string): string {
  return text.trim().replace(/\s+/g, ' ');
}

function translateByPattern(normal: string, language: Language, depth: number): string | undefined {
  for (const { matcher, english } of placeholderPatterns) {
    const match = matcher.exec(normal);
    if (!match) continue;
    return english.replace(placeholder, (_, digit: string) =>
      translateText(match[Number(digit) + 1] ?? '', language, depth + 1),
    );
  }
  return undefined;
}

/** Translates one interface text into the given language; texts without a translation come back as given. */
export function translateText(text: string, language: Language, depth = 0): string {
  if (language !== 'en' || !cjkCharacter.test(text)) return text;
  const normal = normalise(text);
  const translation =
    dictionary.get(normal) ?? (depth < maxPatternDepth ? translateByPattern(normal, language, depth) : undefined);
  if (translation === undefined) return text;
  const leading = /^\s*/.exec(text)?.[0] ?? '';
  const trailing = /\s*$/.exec(text)?.[0] ?? '';
  return leading + translation + trailing;
}

/**
 * The language attribute of a shown text: "zh-CN" for a text that stays Chinese in the English
 * interface (a module's message, a hiding marker), so that it is read with a Chinese voice; none
 * otherwise, where the page's own language holds.
 */
export function shownTextLanguage(text: string, language: Language): 'zh-CN' | undefined {
  return language === 'en' && cjkCharacter.test(text) ? 'zh-CN' : undefined;
}
