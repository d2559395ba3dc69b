import { describe, expect, it } from 'vitest';
import { createOperationRunner } from './operationRunner';

function setup(refresh: () => Promise<void> = async () => undefined) {
  const events: string[] = [];
  const run = createOperationRunner({
    setBusyLabel: (label) => events.push(`busy:${label}`),
    clearToast: () => events.push('clear'),
    showFailure: (reason) => events.push(`fail:${String(reason)}`),
    refreshSnapshot: async () => {
      events.push('refresh');
      await refresh();
    },
  });
  return { run, events };
}

describe('runOperation', () => {
  it('drops a second request made in the same turn, without any message', async () => {
    const { run, events } = setup();
    let calls = 0;
    let finish = () => undefined as void;
    const action = () => new Promise<void>((resolve) => { calls += 1; finish = resolve; });
    const first = run('读取卡号', action);
    const second = run('读取卡号', action);
    await second;
    expect(calls).toBe(1);
    finish();
    await first;
    expect(events).toEqual(['busy:读取卡号', 'clear', 'refresh', 'busy:']);
  });

  it('shows the failure, refreshes all the same and frees the runner', async () => {
    const { run, events } = setup();
    await run('连接设备', () => Promise.reject('请选择或输入串口'));
    await run('断开连接', () => { throw '同步失败'; });
    expect(events).toEqual([
      'busy:连接设备', 'clear', 'fail:请选择或输入串口', 'refresh', 'busy:',
      'busy:断开连接', 'clear', 'fail:同步失败', 'refresh', 'busy:',
    ]);
  });

  it('shows a failed refresh as well', async () => {
    const { run, events } = setup(() => Promise.reject('poll failed'));
    await run('读取卡号', () => undefined);
    expect(events).toEqual(['busy:读取卡号', 'clear', 'refresh', 'fail:poll failed', 'busy:']);
  });
});
