import { bridgeObject, type InvokeArgs, type InvokeOptions } from './hostGlobals';

// Resolves with the command's result; rejects with its error value (nearly always a text).
export async function invoke<T>(cmd: string, args: InvokeArgs = {}, options?: InvokeOptions): Promise<T> {
  return (await bridgeObject().invoke(cmd, args, options)) as T;
}
