/** The module's automatic reports as the log records them. */
import type { LogEntry } from '../bridge/records';
import { answerCode, Command } from './commands';
import logTexts from '../../../constants/log_texts.json';

/** The message with which the page's simulator logs every report, of a card number or of a block. */
export const cardReportMessage = '自动上报';

/** The prefix with which the native core logs every report, before the answer's own message (from constants/). */
const nativeReportPrefix = logTexts.reportPrefix;

const reportCodes: ReadonlySet<number> = new Set([answerCode(Command.readCardId), answerCode(Command.readBlock)]);

/** A successful report of the module: the answer code of a card read with a report's message. */
export function isAutomaticReport(entry: LogEntry): boolean {
  return (
    entry.direction === 'rx' &&
    entry.level === 'success' &&
    entry.command !== null &&
    reportCodes.has(entry.command) &&
    (entry.message === cardReportMessage || entry.message.startsWith(nativeReportPrefix))
  );
}
