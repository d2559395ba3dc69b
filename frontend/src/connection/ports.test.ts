import { describe, expect, it } from 'vitest';
import { distinctSortedPorts, nextActiveOption, portLabel, portOptions, typedActiveOption, type PortEntry } from './ports';

const port = (name: string, description: string | null = null, kind = 'Serial'): PortEntry => ({ name, kind, description });

describe('distinctSortedPorts', () => {
  it('orders digit runs as numbers whatever order they came in', () => {
    const names = distinctSortedPorts([port('COM10'), port('COM2'), port('COM3'), port('/dev/ttyUSB10'), port('/dev/ttyUSB9')])
      .map((entry) => entry.name);
    expect(names).toEqual(['/dev/ttyUSB9', '/dev/ttyUSB10', 'COM2', 'COM3', 'COM10']);
  });

  it('keeps one entry per name, with the fields of the later one', () => {
    const ports = distinctSortedPorts([port('COM3', 'first', 'USB 1A86:7523'), port('COM1'), port('COM3', 'second', 'Serial')]);
    expect(ports).toEqual([port('COM1'), port('COM3', 'second', 'Serial')]);
  });
});

describe('portLabel', () => {
  it.each([
    ['USB-SERIAL CH340 (com5)', 'USB-SERIAL CH340 (com5)'],
    ['USB Serial', 'USB Serial (COM5)'],
    ['  USB Serial  ', 'USB Serial (COM5)'],
    [null, 'COM5'],
    ['   ', 'COM5'],
    ['Adapter COM5', 'Adapter COM5 (COM5)'],
  ])('labels COM5 with description %j as %j', (description, label) => {
    expect(portLabel(port('COM5', description))).toBe(label);
  });
});

describe('portOptions', () => {
  const listed = [port('COM2', 'USB Serial', 'USB 0403:6001'), port('COM3')];

  it('starts with the empty choice and lists every port', () => {
    expect(portOptions(listed, 'COM3')).toEqual([
      { name: '', label: '请选择串口', kind: '' },
      { name: 'COM2', label: 'USB Serial (COM2)', kind: 'USB 0403:6001' },
      { name: 'COM3', label: 'COM3', kind: 'Serial' },
    ]);
  });

  it('adds a typed port that no scan listed as a manual entry', () => {
    expect(portOptions(listed, 'COM42')[1]).toEqual({ name: 'COM42', label: 'COM42', kind: '未检测到 / 手动指定' });
    expect(portOptions([...listed, port('COM42')], 'COM42').filter((option) => option.name === 'COM42')).toHaveLength(1);
  });
});

describe('nextActiveOption', () => {
  const options = portOptions([port('COM1'), port('COM2'), port('COM3')], '');
  const names = options.map((option) => option.name);

  it.each([
    ['ArrowDown', 'COM1', 'COM2'],
    ['ArrowDown', 'COM3', 'COM3'],
    ['ArrowUp', 'COM1', ''],
    ['ArrowUp', '', ''],
    ['ArrowDown', 'COM9', ''],
    ['ArrowUp', 'COM9', ''],
    ['Home', 'COM2', ''],
    ['End', '', 'COM3'],
  ] as const)('%s from %j goes to %j', (key, position, expected) => {
    expect(nextActiveOption(options, key, position)).toBe(expected);
  });

  it('steps through every option and clamps at the last', () => {
    let position = names[0]!;
    const visited = [position];
    for (let step = 0; step < names.length; step += 1) {
      position = nextActiveOption(options, 'ArrowDown', position);
      visited.push(position);
    }
    expect(visited).toEqual([...names, names.at(-1)]);
  });
});

describe('typedActiveOption', () => {
  const options = portOptions([port('COM3'), port('COM10', 'CH340'), port('/dev/ttyUSB0'), port('/dev/ttyS1')], 'COM9');
  // The list: the empty choice, the manual COM9, COM3, CH340 (COM10), /dev/ttyUSB0, /dev/ttyS1.
  it.each([
    ['c', '', 'COM9'],
    ['c', 'COM9', 'COM3'],
    ['c', 'COM3', 'COM10'],
    ['c', 'COM10', 'COM9'],
    ['cc', 'COM3', 'COM10'],
    ['com1', 'COM9', 'COM10'],
    ['com3', 'COM3', 'COM3'],
    ['T', '', '/dev/ttyUSB0'],
    ['tty', '/dev/ttyS1', '/dev/ttyS1'],
    ['ttys', '', '/dev/ttyS1'],
    ['/dev/ttyu', 'COM9', '/dev/ttyUSB0'],
    ['x', 'COM3', null],
    ['请', '', null],
  ])('typing %j from %j makes %j active', (typed, position, active) => {
    expect(typedActiveOption(options, typed, position)).toBe(active);
  });
});
