// The pages' client entry, named once: the client build starts from it and the route documents
// find its chunks in the build manifest under this key.
export const CLIENT_ENTRY = 'pages/app/client.tsx';
