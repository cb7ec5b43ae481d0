// The route table: every framed page, the module that draws its body, and whether it
// sits inside the tracker frame. Page modules load lazily so each route ships only its
// own page code; `module` names the source file so the build can preload its chunk.
import type { ComponentType } from 'preact';

interface PageModule {
  default: ComponentType;
}

interface Route {
  /** Canonical path, always with its final slash. */
  path: string;
  tracker: boolean;
  module: string;
  load: () => Promise<PageModule>;
}

export const ROUTES: readonly Route[] = [
  {
    path: '/leetcode/',
    tracker: false,
    module: 'pages/showcase/ShowcasePage.tsx',
    load: () => import('../showcase/ShowcasePage'),
  },
  {
    path: '/leetcode/tracker/',
    tracker: true,
    module: 'pages/dashboard/DashboardPage.tsx',
    load: () => import('../dashboard/DashboardPage'),
  },
  {
    path: '/leetcode/tracker/questions/',
    tracker: true,
    module: 'pages/questions/QuestionsPage.tsx',
    load: () => import('../questions/QuestionsPage'),
  },
  {
    path: '/leetcode/tracker/questions/detail/',
    tracker: true,
    module: 'pages/detail/DetailPage.tsx',
    load: () => import('../detail/DetailPage'),
  },
  {
    path: '/leetcode/tracker/add/',
    tracker: true,
    module: 'pages/add/AddPage.tsx',
    load: () => import('../add/AddPage'),
  },
  {
    path: '/leetcode/tracker/settings/',
    tracker: true,
    module: 'pages/settings/SettingsPage.tsx',
    load: () => import('../settings/SettingsPage'),
  },
];

/**
 * The canonical form of a request path: a route answers with or without its final slash,
 * and as its folder's "index.html", the same way the host resolves files.
 */
function canonicalPath(pathname: string): string {
  let path = pathname.endsWith('/index.html') ? pathname.slice(0, -'index.html'.length) : pathname;
  if (!path.endsWith('/')) path += '/';
  return path;
}

export function findRoute(pathname: string): Route | undefined {
  const path = canonicalPath(pathname);
  return ROUTES.find((route) => route.path === path);
}
