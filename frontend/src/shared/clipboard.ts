/** Writes a text to the clipboard; a clipboard that cannot be reached rejects like a refused write. */
export function writeClipboard(text: string): Promise<void> {
  try {
    return navigator.clipboard.writeText(text);
  } catch (reason) {
    return Promise.reject(reason);
  }
}
