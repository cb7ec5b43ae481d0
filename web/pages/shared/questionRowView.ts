// The status mark and due text of a question row, from its progress record.
import { daysUntilReview, isDueToday, type ProgressRecord } from '../../tracker';

type RowMark = 'new' | 'due' | 'done';
type RowDue = 'new' | 'due' | 'countdown' | 'none';

interface QuestionRowView {
  mark: RowMark;
  markText: '○' | '●' | '✓';
  due: RowDue;
  dueText: string;
}

const NEW: QuestionRowView = { mark: 'new', markText: '○', due: 'new', dueText: 'New' };

export function questionRowView(record: ProgressRecord | null): QuestionRowView {
  if (record === null) return NEW;
  switch (record.status) {
    case 'solved':
      return { mark: 'done', markText: '✓', due: 'none', dueText: '' };
    case 'reviewing': {
      if (isDueToday(record.nextReviewDate)) return { mark: 'due', markText: '●', due: 'due', dueText: 'Due' };
      const days = daysUntilReview(record.nextReviewDate);
      return days === null
        ? { mark: 'done', markText: '✓', due: 'none', dueText: '' }
        : { mark: 'done', markText: '✓', due: 'countdown', dueText: `in ${days}d` };
    }
    default:
      return NEW;
  }
}
