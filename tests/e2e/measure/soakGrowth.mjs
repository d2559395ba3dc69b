// The growth figures that both soak scripts print, from each minute's lowest reading (in MiB): from
// minute 2 to the last minute, and between the medians of the first five minutes from minute 2 and
// of the last five. A single minute's low moves by a few MiB with whether the engine happened to
// collect in it; the medians show the trend without that swing.
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/** The lines to print for one figure; `lows` maps each minute to its lowest reading. */
export function growthLines(label, lows, minutes) {
  const text = (mib) => `${mib.toFixed(1)} MiB`;
  const [first, last] = [lows.get(2), lows.get(minutes)];
  const lines = [`${label} ${text(first)} at 2 min, ${text(last)} at ${minutes} min, growth ${text(last - first)}`];
  if (minutes >= 11) {
    const fiveFrom = (minute) => median([0, 1, 2, 3, 4].map((step) => lows.get(minute + step)));
    const [start, end] = [fiveFrom(2), fiveFrom(minutes - 4)];
    lines.push(`${label} median of minutes 2-6 ${text(start)}, of minutes ${minutes - 4}-${minutes} ${text(end)}, ` +
      `growth ${text(end - start)}`);
  }
  return lines;
}
