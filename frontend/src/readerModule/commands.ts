/** The module's command codes, their names and their parameter counts, from the table the native side reads too. */
import table from '../../../constants/module_commands.json';

type CommandKey = keyof typeof table.commands;
type CommandEntry = (typeof table.commands)[CommandKey];

const entries = Object.entries(table.commands) as [CommandKey, CommandEntry][];

/** Module command codes. */
export const Command: Readonly<Record<CommandKey, number>> = Object.freeze(
  Object.fromEntries(entries.map(([key, entry]) => [key, entry.code])) as Record<CommandKey, number>,
);

/** The module commands' names as the pages show them, by code. */
const commandNames: ReadonlyMap<number, string> = new Map(entries.map(([, entry]) => [entry.code, entry.displayName]));

/** An answer carries its request's code with bit 7 set. */
const answerBit = 0x80;

export const answerCode = (command: number): number => command | answerBit;

/** A command's name, looked up with bit 7 cleared so answer codes name their request. */
export function commandName(code: number): string | undefined {
  return commandNames.get(code & 0x7f);
}

/** Parameter count of each module command. */
export const parameterCounts: ReadonlyMap<number, number> = new Map(
  entries.map(([, entry]) => [entry.code, entry.parameterCount]),
);
