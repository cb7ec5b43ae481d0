// The inner frame of the tracker pages: the navigation bar above the page body. No entry
// marks the current page, so the bar never changes between tracker routes.
import type { ComponentChildren } from 'preact';
import { NAV_ENTRIES } from '../shared/navEntries';
import { StoreNotice } from './StoreNotice';
import { StoreReloader } from './StoreReloader';
import { KeyboardShortcuts } from './KeyboardShortcuts';
import { SolveTimerIndicator } from './SolveTimerIndicator';
import './trackerFrame.css';

export function TrackerFrame({ children }: { children: ComponentChildren }) {
  return (
    <div class="tracker-frame">
      <nav class="tracker-nav" aria-label="Tracker">
        {NAV_ENTRIES.map((entry) => (
          <a key={entry.href} class="tracker-nav-entry" href={entry.href}>
            <span aria-hidden="true">{entry.icon}</span>
            <span>{entry.label}</span>
          </a>
        ))}
        <SolveTimerIndicator />
        <a class="tracker-nav-back" href="/leetcode/">
          ← Back to showcase
        </a>
      </nav>
      <StoreNotice />
      <StoreReloader />
      <div class="tracker-body">{children}</div>
      <KeyboardShortcuts />
    </div>
  );
}
