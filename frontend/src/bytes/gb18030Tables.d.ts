/** The GB18030 two-byte index and four-byte ranges of the WHATWG Encoding Standard (build-time module). */
declare module 'virtual:gb18030-tables' {
  export const gb18030: (number | null)[];
  export const gb18030Ranges: [number, number][];
}
