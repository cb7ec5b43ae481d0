// The detail page's header: back button, number, title, difficulty, category and topics.
import type { Question } from '../../tracker';
import { HIDDEN_DETAILS_TEXT } from '../shared/interviewMode';

/** "pending" keeps the details' room but shows nothing until it is known whether to hide them. */
export type HeaderDetails = 'shown' | 'hidden' | 'pending';

export function QuestionHeader({ question, details = 'shown' }: { question: Question; details?: HeaderDetails }) {
  const pending = details === 'pending' ? ' detail-details-pending' : '';
  return (
    <header class="detail-header">
      <button type="button" class="detail-back" onClick={() => history.back()}>
        ← Back
      </button>
      <div class="detail-title-row">
        <span class="detail-id">{`${question.id}.`}</span>
        <div class="detail-title-block">
          <h1 class="detail-title">{question.title}</h1>
          {details === 'hidden' ? (
            <div class="detail-tags">
              <span class="detail-category detail-hidden-details">{HIDDEN_DETAILS_TEXT}</span>
            </div>
          ) : (
            <>
              <div class={`detail-tags${pending}`} aria-hidden={details === 'pending' || undefined}>
                <span class={`difficulty-badge difficulty-pill difficulty-${question.difficulty.toLowerCase()} detail-difficulty`}>
                  {question.difficulty}
                </span>
                <span class="detail-category">{question.category}</span>
              </div>
              {question.topics.length > 0 && (
                <div class={`detail-topics${pending}`} aria-hidden={details === 'pending' || undefined}>
                  {question.topics.map((topic) => (
                    <span>{topic}</span>
                  ))}
                </div>
              )}
            </>
          )}
        </div>
      </div>
    </header>
  );
}
