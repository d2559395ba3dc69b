const timeOfDay = new Intl.DateTimeFormat('zh-CN', {
  hour: '2-digit',
  minute: '2-digit',
  second: '2-digit',
  hourCycle: 'h23',
});

/** The local time of day of a Unix millisecond time, as HH:MM:SS. */
export function formatTime(timestamp: number): string {
  return timeOfDay.format(new Date(timestamp));
}

/** The local time of day of a Unix millisecond time with its milliseconds, as HH:MM:SS.mmm. */
export function formatClock(timestamp: number): string {
  const milliseconds = String(new Date(timestamp).getMilliseconds()).padStart(3, '0');
  return `${formatTime(timestamp)}.${milliseconds}`;
}
