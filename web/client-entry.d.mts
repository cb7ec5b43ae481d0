// Types of client-entry.mjs.
export const CLIENT_ENTRY: string;
