// The detail page's header: back button, number, title, difficulty, category and topics.
import type { Question } from '../../tracker';

export function QuestionHeader({ question }: { question: Question }) {
  return (
    <header class="detail-header">
      <button type="button" class="detail-back" onClick={() => history.back()}>
        ← Back
      </button>
      <div class="detail-title-row">
        <span class="detail-id">{`${question.id}.`}</span>
        <div class="detail-title-block">
          <h1 class="detail-title">{question.title}</h1>
          <div class="detail-tags">
            <span class={`difficulty-badge difficulty-pill difficulty-${question.difficulty.toLowerCase()} detail-difficulty`}>
              {question.difficulty}
            </span>
            <span class="detail-category">{question.category}</span>
          </div>
          {question.topics.length > 0 && (
            <div class="detail-topics">
              {question.topics.map((topic) => (
                <span>{topic}</span>
              ))}
            </div>
          )}
        </div>
      </div>
    </header>
  );
}
