export { invoke } from './invoke';
export { transformCallback } from './transformCallback';
export { Resource } from './Resource';
export { hostPresent } from './hostPresent';
export { listen } from './listen';
export type { BridgeEvent, UnlistenFn } from './listen';
export type { BridgeObject, EventSupport, InvokeArgs, InvokeOptions } from './hostGlobals';
