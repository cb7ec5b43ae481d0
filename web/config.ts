// The compiled-in configuration: config/app.json, with config/test.json laid over it in
// the test build. Vite replaces __APP_CONFIG__ at build time; Vitest defines it too.
export interface AppConfig {
  identifier: string;
  productName: string;
  version: string;
  scheme: string;
  ownerName: string;
  links: { github: string; email: string; source: string };
  services: { problemSearch: string; ai: string; leetcode: string; leetcodeGraphql: string; aiKeySite: string };
}

declare const __APP_CONFIG__: AppConfig;

export const appConfig: AppConfig = __APP_CONFIG__;
