// One question on one line, shared by the dashboard and the questions list; it leads to the
// question's detail page.
import type { ProgressRecord, Question } from '../../tracker';
import { HIDDEN_DETAILS_TEXT } from './interviewMode';
import { questionRowView } from './questionRowView';
import './QuestionRow.css';

function detailHref(id: number): string {
  return `/leetcode/tracker/questions/detail/?id=${id}`;
}

export function QuestionRow(props: { question: Question; record: ProgressRecord | null; concealed?: boolean }) {
  const { question, record, concealed = false } = props;
  const view = questionRowView(record);
  return (
    <a class="glass question-row" href={detailHref(question.id)}>
      <span class={`question-row-mark question-row-mark-${view.mark}`}>{view.markText}</span>
      <span class="question-row-body">
        <span class="question-row-line">
          <span class="question-row-id">{`${question.id}.`}</span>
          <span class="question-row-title">{question.title}</span>
        </span>
        <span class="question-row-meta">
          {concealed ? (
            <span class="question-row-topic question-row-hidden">{HIDDEN_DETAILS_TEXT}</span>
          ) : (
            <>
              <span class={`difficulty-badge difficulty-badge-pill difficulty-${question.difficulty.toLowerCase()}`}>
                {question.difficulty}
              </span>
              {question.topics.slice(0, 2).map((topic) => (
                <span class="question-row-topic">{topic}</span>
              ))}
            </>
          )}
        </span>
      </span>
      {view.dueText !== '' && <span class={`question-row-due question-row-due-${view.due}`}>{view.dueText}</span>}
    </a>
  );
}
