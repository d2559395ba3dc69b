import { describe, expect, it } from 'vitest';
import { checkConnectionForm, initialConnectionForm, summaryLine } from './connectForm';

describe('checkConnectionForm', () => {
  const serial = { ...initialConnectionForm(true), port: 'COM3' };

  it.each([
    ['a blank address', { address: Number.NaN }, '地址必须为 0–255 的整数'],
    ['an address of 256', { address: 256 }, '地址必须为 0–255 的整数'],
    ['a fractional address', { address: 1.5 }, '地址必须为 0–255 的整数'],
    ['a time-out of 99 ms', { timeoutMs: 99 }, '超时必须为 100–15000 的整数'],
    ['a time-out of 15001 ms', { timeoutMs: 15001 }, '超时必须为 100–15000 的整数'],
    ['a port of only spaces', { port: '   ' }, '请选择或输入串口'],
    ['no port', { port: '' }, '请选择或输入串口'],
  ])('refuses %s', (_, fields, message) => {
    expect(() => checkConnectionForm({ ...serial, ...fields })).toThrow(message);
  });

  it.each([
    ['a serial port at the range ends', { address: 255, timeoutMs: 15000 }],
    ['a port with surrounding spaces', { port: ' COM3 ', address: 0, timeoutMs: 100 }],
    ['the simulator without a port', { simulation: true, port: '' }],
  ])('accepts %s', (_, fields) => {
    expect(() => checkConnectionForm({ ...serial, ...fields })).not.toThrow();
  });

  it('starts as simulation only outside the desktop shell', () => {
    expect(initialConnectionForm(false).simulation).toBe(true);
    expect(initialConnectionForm(true)).toEqual({
      port: '', baudRate: 115200, address: 0, timeoutMs: 1500, simulation: false, simulationProductMode: 0, profile: 'current',
    });
  });
});

describe('summaryLine', () => {
  it.each([[0, '115200 · ID 00'], [10, '115200 · ID 0A'], [255, '115200 · ID FF']])('address %i reads %s', (address, text) => {
    expect(summaryLine(address)).toBe(text);
  });
});
