// The heading that opens a tracker page: the title in gradient text over a muted subtitle.
import type { ComponentChildren } from 'preact';

export function PageHeading({ title, subtitle }: { title: string; subtitle?: ComponentChildren }) {
  return (
    <header class="page-heading">
      <h1 class="page-title grad-text">{title}</h1>
      {subtitle !== undefined && <p class="page-subtitle">{subtitle}</p>}
    </header>
  );
}
