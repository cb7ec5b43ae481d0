// The rows of one of the user's lists, in its order: each row moves with Alt+Up/Down when
// focused, by dragging, or with its buttons, and leaves the list with "Remove".
import { useRef, useState } from 'preact/hooks';
import { moveInUserList, recordFor, removeFromUserList, type ListChange, type ProgressMap, type Question } from '../../tracker';
import { concealsDetails } from '../shared/interviewMode';
import { QuestionRow } from '../shared/QuestionRow';

interface Props {
  listId: string;
  questions: Question[];
  progress: ProgressMap;
  interviewMode: boolean;
  onChanged: () => void;
}

export function UserListRows({ listId, questions, progress, interviewMode, onChanged }: Props) {
  const [error, setError] = useState('');
  const dragged = useRef<string | null>(null);
  const rows = useRef<HTMLOListElement>(null);

  async function apply(change: Promise<ListChange>, focusSlug?: string) {
    try {
      const result = await change;
      if (!result.ok) return setError(result.error);
      setError('');
      onChanged();
      if (focusSlug) {
        // The row keeps the focus after it moved, so a run of Alt+Up presses goes on.
        requestAnimationFrame(() => rows.current?.querySelector<HTMLElement>(`[data-slug="${CSS.escape(focusSlug)}"]`)?.focus());
      }
    } catch (failure) {
      setError(`The list could not be saved: ${String(failure)}`);
    }
  }

  const move = (slug: string, to: number) => void apply(moveInUserList(listId, slug, to), slug);

  function keyDown(event: KeyboardEvent, slug: string, index: number) {
    if (!event.altKey || (event.key !== 'ArrowUp' && event.key !== 'ArrowDown')) return;
    if (event.target !== event.currentTarget) return;
    event.preventDefault();
    const to = index + (event.key === 'ArrowUp' ? -1 : 1);
    if (to >= 0 && to < questions.length) move(slug, to);
  }

  return (
    <>
      <p class="questions-list-hint" id="questions-reorder-hint">
        Alt+Up and Alt+Down move a focused row; rows can also be dragged.
      </p>
      <ol ref={rows} class="questions-rows questions-user-rows" aria-label="Questions of the list, in order">
        {questions.map((q, index) => (
          <li
            key={q.slug}
            class="questions-user-row"
            tabIndex={0}
            data-slug={q.slug}
            aria-describedby="questions-reorder-hint"
            aria-label={`${index + 1}. ${q.title}`}
            draggable
            onKeyDown={(e) => keyDown(e, q.slug, index)}
            onDragStart={(e) => {
              dragged.current = q.slug;
              e.dataTransfer?.setData('text/plain', q.slug);
            }}
            onDragOver={(e) => e.preventDefault()}
            onDrop={(e) => {
              e.preventDefault();
              if (dragged.current && dragged.current !== q.slug) move(dragged.current, index);
              dragged.current = null;
            }}
          >
            <QuestionRow question={q} record={recordFor(progress, q.id)} concealed={concealsDetails(recordFor(progress, q.id), interviewMode)} />
            <span class="questions-user-row-tools">
              <button type="button" class="questions-row-tool" aria-label={`Move ${q.title} up`} disabled={index === 0} onClick={() => move(q.slug, index - 1)}>
                ↑
              </button>
              <button
                type="button"
                class="questions-row-tool"
                aria-label={`Move ${q.title} down`}
                disabled={index === questions.length - 1}
                onClick={() => move(q.slug, index + 1)}
              >
                ↓
              </button>
              <button type="button" class="questions-row-tool" aria-label={`Remove ${q.title} from the list`} onClick={() => void apply(removeFromUserList(listId, q.slug))}>
                Remove
              </button>
            </span>
          </li>
        ))}
      </ol>
      {error !== '' && (
        <p class="questions-list-error" role="alert">
          {error}
        </p>
      )}
    </>
  );
}
