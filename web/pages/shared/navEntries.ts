// The tracker's navigation bar entries, in the order they are shown.
interface NavEntry {
  icon: string;
  label: string;
  href: string;
}

export const NAV_ENTRIES: readonly NavEntry[] = [
  { icon: '⚡', label: 'Dashboard', href: '/leetcode/tracker/' },
  { icon: '📋', label: 'Questions', href: '/leetcode/tracker/questions/' },
  { icon: '➕', label: 'Add Questions', href: '/leetcode/tracker/add/' },
  { icon: '\u2699\uFE0F', label: 'Settings', href: '/leetcode/tracker/settings/' },
];
