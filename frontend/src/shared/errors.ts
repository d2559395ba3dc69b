const genericFailureMessage = '操作失败，请检查连接后重试';

/** The one text shown for a failure of any kind; a command error's code is never shown. */
export function errorMessage(failure: unknown): string {
  if (failure instanceof Error) return failure.message;
  if (typeof failure === 'string') return failure;
  if (typeof failure === 'object' && failure !== null && 'message' in failure) {
    return String((failure as { message: unknown }).message);
  }
  return genericFailureMessage;
}
