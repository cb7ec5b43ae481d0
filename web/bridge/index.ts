export { invoke } from './invoke';
export { transformCallback } from './transformCallback';
export { Resource } from './Resource';
export { hostPresent } from './hostPresent';
export { listen } from './listen';
export type { BridgeEvent, BridgeEventTarget, EventHandler, ListenOptions, UnlistenFn } from './listen';
export type { BridgeMetadata, BridgeObject, EventSupport, InvokeArgs, InvokeOptions } from './hostGlobals';
