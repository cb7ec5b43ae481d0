// The question detail page: finds the question named by the address, then shows it. The
// first paint (built without an address) is "Loading...".
import { useEffect, useState } from 'preact/hooks';
import { CATALOGUE, getCustomQuestions, type Question } from '../../tracker';
import { questionIdFromSearch } from '../shared/questionId';
import { QuestionView } from './QuestionView';
import './detail.css';

type Lookup = { state: 'loading' } | { state: 'missing' } | { state: 'found'; question: Question };

export default function DetailPage() {
  const [lookup, setLookup] = useState<Lookup>({ state: 'loading' });

  useEffect(() => {
    let alive = true;
    const id = questionIdFromSearch(location.search);
    const entry = id === null ? undefined : CATALOGUE.find((q) => q.id === id);
    if (id === null || entry !== undefined) {
      setLookup(entry ? { state: 'found', question: entry } : { state: 'missing' });
      return;
    }
    getCustomQuestions().then(
      (custom) => {
        const question = custom.find((q) => q.id === id);
        if (alive) setLookup(question ? { state: 'found', question } : { state: 'missing' });
      },
      () => {
        if (alive) setLookup({ state: 'missing' });
      },
    );
    return () => {
      alive = false;
    };
  }, []);

  if (lookup.state === 'loading') return <p class="detail-loading">Loading...</p>;
  if (lookup.state === 'missing') {
    return (
      <div class="detail-missing">
        <p>Question not found.</p>
        <button type="button" class="btn-outline detail-go-back" onClick={() => history.back()}>
          Go back
        </button>
      </div>
    );
  }
  return <QuestionView question={lookup.question} />;
}
