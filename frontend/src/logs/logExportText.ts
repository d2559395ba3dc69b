import type { ConnectionInfo, LogEntry } from '../bridge/records';
import { commandName } from '../shared/deviceConstants';

/** One export as the dialog shows and saves it; built once when the dialog opens. */
export interface LogExport {
  /** Proposed file name without extension. */
  name: string;
  count: number;
  /** The scope text as passed in, unescaped. */
  scope: string;
  /** The whole content of the file. */
  text: string;
}

export const logFileNameError = '请输入有效文件名（最多 80 个字符，不能包含路径或特殊符号）';

const lineEnd = '\r\n';
const logSuffix = '.log';
const maxStemLength = 80;
const previewLineCount = 24;

/** Makes an outside text safe for one line of the export: backslashes and line breaks become escapes. */
export function escapeLogText(text: string): string {
  return text.replaceAll('\\', '\\\\').replaceAll('\r', '\\r').replaceAll('\n', '\\n').replaceAll('\t', '\\t');
}

const forbiddenCharacter = /[\u0000-\u001f<>:"/\\|?*]/;
const reservedDeviceName = /^(?:con|prn|aux|nul|com[1-9]|lpt[1-9])(?:\.|$)/i;

/** The file name to send for a typed name; throws the name error when the name would not do. */
export function checkLogFileName(typed: string): string {
  const stem = typed.trim().replace(/\.log$/i, '');
  const refused =
    stem === '' ||
    stem.length > maxStemLength ||
    forbiddenCharacter.test(stem) ||
    /[. ]$/.test(stem) ||
    reservedDeviceName.test(stem);
  if (refused) throw new Error(logFileNameError);
  return stem + logSuffix;
}

function twoHexDigits(value: number): string {
  return value.toString(16).toUpperCase().padStart(2, '0');
}

function isoTime(milliseconds: number): string {
  return new Date(milliseconds).toISOString();
}

function deviceLine(connection: ConnectionInfo): string {
  const kind = connection.simulation ? '模拟设备' : '串口设备';
  const port = connection.port === '' ? '未连接' : escapeLogText(connection.port);
  return `设备：${kind} · ${port} · ${connection.baudRate} baud · ID ${twoHexDigits(connection.address)}`;
}

function entryLabel(command: number | null): string {
  if (command === null) return '会话事件';
  return `${twoHexDigits(command)} ${commandName(command) ?? '设备上报'}`;
}

function entryLines(entry: LogEntry): string[] {
  const direction = entry.direction === 'system' ? 'SYS' : entry.direction.toUpperCase();
  const line =
    `[${isoTime(entry.timestamp)}] [${direction}] [${entry.level.toUpperCase()}] ` +
    `[${entryLabel(entry.command)}] ${escapeLogText(entry.message)}`;
  return entry.hex === '' ? [line] : [line, `  HEX: ${escapeLogText(entry.hex)}`];
}

/** The export of the given entries (oldest first) with its header, as of the export time. */
export function buildLogExport(
  entries: readonly LogEntry[],
  connection: ConnectionInfo,
  scope: string,
  exportTime: Date = new Date(),
): LogExport {
  const exportedAt = exportTime.toISOString();
  const header = [
    '翎鹬1号 · RX-20 通信日志',
    `导出时间：${exportedAt}`,
    '时间格式：UTC（ISO 8601） · 编码：UTF-8',
    deviceLine(connection),
    `筛选范围：${escapeLogText(scope)}`,
    `记录数：${entries.length}`,
    '敏感数据已隐藏；内容为打开导出窗口时的记录快照。',
    '',
  ];
  const lines = [...header, ...entries.flatMap(entryLines)];
  return {
    name: `rx20-logs-${exportedAt.replace(/\.\d+Z$/, 'Z').replace(/[-:]/g, '')}`,
    count: entries.length,
    scope,
    text: lines.join(lineEnd) + lineEnd,
  };
}

/** The first lines of an export text, joined with LF, for the dialog's preview. */
export function logExportPreview(text: string): string {
  const lines = text.endsWith(lineEnd) ? text.slice(0, -lineEnd.length) : text;
  return lines.split(lineEnd, previewLineCount).join('\n');
}
