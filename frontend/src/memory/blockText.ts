/** Short texts of block numbers shared by the memory views. */
export const twoDigits = (value: number): string => String(value).padStart(2, '0');
