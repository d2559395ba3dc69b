import { useEffect, useState } from 'react';
import { awaitsLegacyCoders, loadLegacyCoders } from './textEncodings';
import type { CodecFormat } from './codec';
import type { TextEncodingFormat } from './textEncodings';

function isTextEncoding(format: CodecFormat): format is TextEncodingFormat {
  return format !== 'hex' && format !== 'base64' && format !== 'ascii';
}

/** Whether any of the formats still waits for the library's coders in that direction. */
export function formatsAwaitCoders(formats: readonly CodecFormat[], direction: 'decode' | 'encode'): boolean {
  return formats.some((format) => isTextEncoding(format) && awaitsLegacyCoders(format, direction));
}

/** Loads the library's coders while `needed`; true once nothing waits for them. */
export function useLegacyCoders(needed: boolean): boolean {
  const [, setLoaded] = useState(false);
  useEffect(() => {
    if (!needed) return undefined;
    let current = true;
    void loadLegacyCoders().then(() => {
      if (current) setLoaded(true);
    });
    return () => {
      current = false;
    };
  }, [needed]);
  return !needed;
}
