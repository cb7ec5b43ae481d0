// "Export notes...": every note as one Markdown file, a heading per question with its link,
// in the order the questions list shows them.
import { appConfig } from '../config';
import { isPlainObject } from './progressShape';
import type { Question } from './questionTypes';

function problemLink(slug: string): string {
  return `${appConfig.services.leetcode}/problems/${encodeURIComponent(slug)}/`;
}

export function notesMarkdown(progress: Record<string, unknown>, questions: readonly Question[]): string {
  const sections: string[] = [];
  const listed = new Set<string>();
  const add = (id: string, heading: string, link: string | null) => {
    const record = progress[id];
    if (!isPlainObject(record) || typeof record.notes !== 'string' || record.notes.trim() === '') return;
    sections.push(`## ${heading}\n\n${link ? `${link}\n\n` : ''}${record.notes.trimEnd()}\n`);
  };
  for (const question of questions) {
    const id = String(question.id);
    if (listed.has(id)) continue;
    listed.add(id);
    add(id, `${question.id}. ${question.title}`, problemLink(question.slug));
  }
  // Notes of questions no list knows (a custom question imported without its entry).
  for (const id of Object.keys(progress)) {
    if (!listed.has(id)) add(id, `Question ${id}`, null);
  }
  const body = sections.length > 0 ? sections.join('\n') : '_No notes yet._\n';
  return `# ${appConfig.productName} notes\n\n${body}`;
}
