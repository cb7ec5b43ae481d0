// "Add to list...": a question's place in the user's own lists, toggled one list at a time,
// with a new list made on the spot. Used on the detail page and beside a row of the
// questions page.
import { useEffect, useRef, useState } from 'preact/hooks';
import { addToUserList, createUserList, getUserLists, removeFromUserList, type ListChange, type UserList } from '../../tracker';
import './addToList.css';

export function AddToList({ slug, title, onChanged }: { slug: string; title: string; onChanged?: () => void }) {
  const [open, setOpen] = useState(false);
  const [lists, setLists] = useState<UserList[]>([]);
  const [name, setName] = useState('');
  const [error, setError] = useState('');
  const box = useRef<HTMLDivElement>(null);
  const button = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    if (!open) return;
    getUserLists().then(setLists, (failure: unknown) => setError(String(failure)));
    box.current?.querySelector<HTMLElement>('input')?.focus();
  }, [open]);

  function close() {
    setOpen(false);
    setError('');
    button.current?.focus();
  }

  async function apply(change: Promise<ListChange>) {
    try {
      const result = await change;
      if (!result.ok) return setError(result.error);
      setLists(result.lists);
      setError('');
      onChanged?.();
    } catch (failure) {
      setError(`The list could not be saved: ${String(failure)}`);
    }
  }

  async function create(event: Event) {
    event.preventDefault();
    await apply(createUserList(name, [slug]));
    setName('');
  }

  return (
    <div class="add-to-list" onKeyDown={(e) => e.key === 'Escape' && open && close()}>
      <button
        ref={button}
        type="button"
        class="btn-outline add-to-list-button"
        aria-expanded={open}
        aria-label={`Add ${title} to a list`}
        onClick={() => (open ? close() : setOpen(true))}
      >
        Add to list...
      </button>
      {open && (
        <div ref={box} class="glass add-to-list-box" role="group" aria-label={`Lists holding ${title}`}>
          {lists.length === 0 && <p class="add-to-list-empty">No lists yet.</p>}
          {lists.map((list) => (
            <label class="add-to-list-option">
              <input
                type="checkbox"
                checked={list.slugs.includes(slug)}
                onChange={(e) =>
                  void apply(e.currentTarget.checked ? addToUserList(list.id, [slug]) : removeFromUserList(list.id, slug))
                }
              />
              <span>{list.name}</span>
            </label>
          ))}
          <form class="add-to-list-new" onSubmit={(e) => void create(e)}>
            <input
              class="add-to-list-field"
              type="text"
              aria-label="New list name"
              placeholder="New list name"
              value={name}
              onInput={(e) => setName(e.currentTarget.value)}
            />
            <button type="submit" class="btn-outline add-to-list-create">
              Create
            </button>
          </form>
          {error !== '' && (
            <p class="add-to-list-error" role="alert">
              {error}
            </p>
          )}
        </div>
      )}
    </div>
  );
}
