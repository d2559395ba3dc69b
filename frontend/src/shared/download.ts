/**
 * Hands a text to the browser as a file download: a link to it is added to the document body,
 * clicked and removed again (a link outside the document is not followed by every engine).
 */
export function downloadFile(fileName: string, text: string, mediaType = 'application/json'): void {
  const url = URL.createObjectURL(new Blob([text], { type: mediaType }));
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  document.body.append(link);
  link.click();
  link.remove();
  window.setTimeout(() => URL.revokeObjectURL(url), 2000);
}
