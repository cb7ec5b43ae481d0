import type { AppConfig } from './config';

export function loadConfig(test?: boolean): AppConfig;
