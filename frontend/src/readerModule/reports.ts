/** The module's automatic reports as the log records them. */
import type { LogEntry } from '../bridge/records';
import { answerCode, Command } from './commands';
import logTexts from '../../../constants/log_texts.json';

/** A card number reported in automatic mode 0 is logged with this message. */
export const cardReportMessage = '自动上报';

/** A block reported in automatic mode 2 is logged with this prefix (the native log's, from constants/) and the block. */
const blockReportPrefix = logTexts.reportPrefix;

const reportCodes: ReadonlySet<number> = new Set([answerCode(Command.readCardId), answerCode(Command.readBlock)]);

/** A successful report of the module: the answer code of a card read with a report's message. */
export function isAutomaticReport(entry: LogEntry): boolean {
  return (
    entry.direction === 'rx' &&
    entry.level === 'success' &&
    entry.command !== null &&
    reportCodes.has(entry.command) &&
    (entry.message === cardReportMessage || entry.message.startsWith(blockReportPrefix))
  );
}
