// The facts the native side knows too, read from the same files in constants/ that the native build
// reads: the front end's tables, the in-page simulator's commands and the report test agree with them.
import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import type { LogEntry } from '../bridge/records';
import type { DeviceCommand } from '../bridge/shellInterface';
import { BrowserSimulator } from '../simulator/browserSimulator';
import { Command, commandName, parameterCounts } from './commands';
import { confirmationSuffix } from './confirmation';
import { isAutomaticReport } from './reports';

const constants = (name: string): unknown =>
  JSON.parse(readFileSync(new URL(`../../../constants/${name}.json`, import.meta.url), 'utf8'));

interface ModuleCommand {
  code: number;
  parameterCount: number;
  displayName: string;
}

const moduleCommands = (constants('module_commands') as { commands: Record<string, ModuleCommand> }).commands;
const nativeCommands = constants('native_commands') as { device: Record<string, string>; desktop: Record<string, string> };

describe('the module command table', () => {
  it('has the codes, names and parameter counts of the file, and no other command', () => {
    expect(Object.keys(Command)).toEqual(Object.keys(moduleCommands));
    for (const [key, entry] of Object.entries(moduleCommands)) {
      expect(Command[key as keyof typeof Command]).toBe(entry.code);
      expect(commandName(entry.code)).toBe(entry.displayName);
      expect(commandName(entry.code | 0x80)).toBe(entry.displayName);
      expect(parameterCounts.get(entry.code)).toBe(entry.parameterCount);
    }
    expect(parameterCounts.size).toBe(Object.keys(moduleCommands).length);
  });
});

describe('the confirmation suffixes', () => {
  it('are the bytes of the file', () => {
    const { loadKeys, setAddress, setAutoMode } = constants('confirmation_suffix') as Record<string, number[]>;
    expect(confirmationSuffix).toEqual({ loadKeys, setAddress, setAutoMode });
  });
});

describe('the in-page simulator', () => {
  const unknown = '未知操作';
  const outcome = (call: Promise<unknown>) => call.then(() => 'answered', (failure: Error) => failure.message);

  it('answers every device command of the file', async () => {
    for (const command of Object.keys(nativeCommands.device)) {
      expect(await outcome(new BrowserSimulator().call(command as DeviceCommand, { request: { command: 0x31, parameters: [] } })), command)
        .not.toBe(unknown);
    }
  });

  // The compiler keeps them out; a caller outside the types is still refused.
  it('leaves the desktop commands of the file to the desktop program', async () => {
    for (const command of Object.keys(nativeCommands.desktop)) {
      expect(await outcome(new BrowserSimulator().call(command as DeviceCommand)), command).toBe(unknown);
    }
  });
});

describe('automatic reports', () => {
  const { reportPrefix } = constants('log_texts') as { reportPrefix: string };
  const entry = (message: string): LogEntry => ({
    id: 1,
    timestamp: 0,
    direction: 'rx',
    command: 0x91,
    hex: '',
    message,
    level: 'success',
  });

  it('are told by the native log prefix of the file', () => {
    expect(isAutomaticReport(entry(`${reportPrefix}读块数据：成功`))).toBe(true);
    expect(isAutomaticReport(entry('读块数据：成功'))).toBe(false);
  });
});
