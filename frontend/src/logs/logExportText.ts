import type { ConnectionInfo, LogEntry } from '../bridge/records';
import { logEventName, type LogFilter } from '../logBook/logFilter';
import { hexByte } from '../shared/hex';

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

// eslint-disable-next-line no-control-regex -- a file name may hold no control character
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

const scopeLabels: Record<LogFilter, string> = {
  all: '全部记录',
  tx: '发送 TX',
  rx: '接收 RX',
  system: '系统事件',
  error: '异常',
};

/** The scope of an export: the filter's label, the search as typed and the pause, joined by " · ". */
export function logExportScope(filter: LogFilter, search: string, paused: boolean): string {
  const parts = [scopeLabels[filter]];
  if (search !== '') parts.push(`搜索：${search}`);
  if (paused) parts.push('已暂停的记录');
  return parts.join(' · ');
}

function isoTime(milliseconds: number): string {
  return new Date(milliseconds).toISOString();
}

function deviceLine(connection: ConnectionInfo): string {
  const kind = connection.simulation ? '模拟设备' : '串口设备';
  const port = connection.port === '' ? '未连接' : escapeLogText(connection.port);
  return `设备：${kind} · ${port} · ${connection.baudRate} baud · ID ${hexByte(connection.address)}`;
}

function entryLabel(entry: LogEntry): string {
  const name = logEventName(entry);
  return entry.command === null ? name : `${hexByte(entry.command)} ${name}`;
}

function entryLines(entry: LogEntry): string[] {
  const direction = entry.direction === 'system' ? 'SYS' : entry.direction.toUpperCase();
  const line =
    `[${isoTime(entry.timestamp)}] [${direction}] [${entry.level.toUpperCase()}] ` +
    `[${entryLabel(entry)}] ${escapeLogText(entry.message)}`;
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
