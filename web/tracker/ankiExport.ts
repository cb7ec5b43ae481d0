// "Export for Anki (text)": one note per tracked question in the flashcard program's text
// import format. The slug is the note's GUID, so importing a later export updates the notes
// instead of adding copies.
import { appConfig } from '../config';
import { isPlainObject } from './progressShape';
import type { Question } from './questionTypes';

const HTML_ENTITIES: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' };

// Fields are HTML; tabs separate them and a line ends a note, so neither may appear raw.
function field(text: string): string {
  return text
    .replace(/[&<>"]/g, (c) => HTML_ENTITIES[c]!)
    .replace(/\t/g, ' ')
    .replace(/\r\n|\r|\n/g, '<br>');
}

// A tag is one word: spaces would split it into several.
const tag = (text: string): string => text.trim().replace(/\s+/g, '_');

export function ankiNotesText(progress: Record<string, unknown>, questions: readonly Question[]): string {
  const lines = [
    '#separator:tab',
    '#html:true',
    '#notetype:Basic',
    '#columns:GUID\tFront\tBack\tTags',
    '#guid column:1',
    '#tags column:4',
  ];
  const seen = new Set<string>();
  for (const question of questions) {
    const record = progress[String(question.id)];
    if (!isPlainObject(record) || seen.has(question.slug)) continue;
    seen.add(question.slug);
    const link = `${appConfig.services.leetcode}/problems/${encodeURIComponent(question.slug)}/`;
    const notes = typeof record.notes === 'string' ? record.notes.trim() : '';
    const back = [
      `${field(question.difficulty)} · ${field(question.category)}`,
      question.topics.length > 0 ? field(question.topics.join(', ')) : '',
      notes ? field(notes) : '',
      `<a href="${field(link)}">${field(link)}</a>`,
    ].filter((part) => part !== '');
    const tags = ['mirevo', tag(question.difficulty), tag(question.category)].filter((t) => t !== '');
    lines.push([field(question.slug), field(`${question.id}. ${question.title}`), back.join('<br><br>'), tags.join(' ')].join('\t'));
  }
  return `${lines.join('\n')}\n`;
}
