// The questions page's list tools: make a list, import a shared one, and for a list of the
// user's own: rename, share as a file, delete.
import { useState } from 'preact/hooks';
import { pickTextFile, saveTextFile } from '../../services/dataFiles';
import {
  createUserList, deleteUserList, importSharedList, listShareText, newListId, renameUserList,
  type ListChange, type ListChoice,
} from '../../tracker';

type Editing = 'none' | 'new' | 'rename' | 'delete';

export function ListTools({ chosen, onChanged }: { chosen: ListChoice | undefined; onChanged: (listId?: string) => void }) {
  const [editing, setEditing] = useState<Editing>('none');
  const [name, setName] = useState('');
  const [message, setMessage] = useState('');
  const [error, setError] = useState('');
  const own = chosen?.kind === 'user' ? chosen : undefined;

  function begin(what: Editing) {
    setEditing(what);
    setName(what === 'rename' ? (own?.name ?? '') : '');
    setError('');
    setMessage('');
  }

  async function run(change: Promise<ListChange & { id?: string }>, done: string, next?: string) {
    try {
      const result = await change;
      if (!result.ok) return setError(result.error);
      setEditing('none');
      setError('');
      setMessage(done);
      onChanged(next ?? result.id);
    } catch (failure) {
      setError(`The list could not be saved: ${String(failure)}`);
    }
  }

  async function submit(event: Event) {
    event.preventDefault();
    if (editing === 'new') await run(createUserList(name), `List "${name.trim()}" created.`);
    else if (editing === 'rename' && own) await run(renameUserList(own.id, name), 'List renamed.', own.id);
  }

  async function share() {
    if (!own) return;
    try {
      const file = `${own.name.replace(/[^A-Za-z0-9]+/g, '-').replace(/^-|-$/g, '') || 'list'}.json`;
      if (await saveTextFile(file, listShareText(own.name, own.questions), 'application/json')) setMessage('List exported.');
    } catch (failure) {
      setError(`The list could not be exported: ${String(failure)}`);
    }
  }

  async function importList() {
    setError('');
    setMessage('');
    try {
      const file = await pickTextFile();
      if (!file) return;
      const result = await importSharedList(file.text, newListId());
      if (!result.ok) return setError(result.error);
      const skipped = result.skipped.length ? ` Not added (no problem number): ${result.skipped.join(', ')}.` : '';
      setMessage(`Imported "${result.name}": ${result.count} questions, ${result.added} new custom.${skipped}`);
      onChanged(result.id);
    } catch (failure) {
      setError(`The list could not be imported: ${String(failure)}`);
    }
  }

  return (
    <div class="questions-list-tools">
      <div class="questions-list-buttons">
        <button type="button" class="btn-outline questions-list-button" onClick={() => begin('new')}>
          New list...
        </button>
        <button type="button" class="btn-outline questions-list-button" onClick={() => void importList()}>
          Import list...
        </button>
        {own && (
          <>
            <button type="button" class="btn-outline questions-list-button" onClick={() => begin('rename')}>
              Rename...
            </button>
            <button type="button" class="btn-outline questions-list-button" onClick={() => void share()}>
              Export list...
            </button>
            <button type="button" class="btn-outline questions-list-button" onClick={() => begin('delete')}>
              Delete list
            </button>
          </>
        )}
      </div>
      {(editing === 'new' || editing === 'rename') && (
        <form class="questions-list-form" onSubmit={(e) => void submit(e)}>
          <input
            class="text-field questions-list-field"
            type="text"
            aria-label={editing === 'new' ? 'New list name' : 'List name'}
            value={name}
            onInput={(e) => setName(e.currentTarget.value)}
            ref={(field) => field?.focus()}
          />
          <button type="submit" class="btn-grad questions-list-button">
            {editing === 'new' ? 'Create' : 'Save'}
          </button>
          <button type="button" class="btn-outline questions-list-button" onClick={() => setEditing('none')}>
            Cancel
          </button>
        </form>
      )}
      {editing === 'delete' && own && (
        <div class="questions-list-form" role="group" aria-label="Confirm deletion">
          <span>{`Delete the list "${own.name}"? Its questions stay tracked.`}</span>
          <button type="button" class="btn-grad questions-list-button" onClick={() => void run(deleteUserList(own.id), 'List deleted.', '')}>
            Delete
          </button>
          <button type="button" class="btn-outline questions-list-button" onClick={() => setEditing('none')}>
            Cancel
          </button>
        </div>
      )}
      {message !== '' && (
        <p class="questions-list-message" role="status">
          {message}
        </p>
      )}
      {error !== '' && (
        <p class="questions-list-error" role="alert">
          {error}
        </p>
      )}
    </div>
  );
}
