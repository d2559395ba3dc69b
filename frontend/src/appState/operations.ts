/**
 * The labels of the device operations. A running operation is matched by these names; the label is
 * also the text the workbench's status line shows while it runs.
 */
export const Operation = Object.freeze({
  connect: '连接设备',
  disconnect: '断开连接',
  readCardId: '读取卡号',
  simulateCardPresence: '模拟卡片',
  nextSimulatedCard: '更换模拟卡',
  setAutoMode: '设置自动方式',
  setAntennaGain: '设置天线增益',
  setResetTime: '设置防重读时长',
  setAddress: '设置地址',
  readSettings: '读取配置',
  loadKeys: '装载密钥',
  clearLogs: '清空日志',
  readBlock: '读取数据块',
  writeBlock: '写入数据块',
  previewWrite: '预览命令',
  batchRead: '批量读取',
  readPages: '读取连续页',
  enableVoice: '保存并开启语音',
  disableVoice: '关闭语音自动读取',
  setInitialDuty: '设置初始占空比',
  setStartupTiming: '保存启动时序',
  setMotorDirection: '设置电机上电方向',
});

export type OperationLabel = (typeof Operation)[keyof typeof Operation];

/** The running operation's label, or empty while idle. */
export type BusyLabel = OperationLabel | '';
