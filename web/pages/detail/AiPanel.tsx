// The AI panel: a short conversation with the tutor about the question shown. Messages are
// drawn as text nodes, so nothing in them is read as markup.
import { useEffect, useRef, useState } from 'preact/hooks';
import { motionReduced } from '../look/lookPreferences';
import { askTutor } from '../../services/tutor';
import { failureText, MISSING_KEY_TEXT, sendDecision, SUGGESTIONS, type ChatMessage } from './tutorTurn';

/** `aiKey` is null while it is still being read; a message sent before then waits for it. */
export function AiPanel({ title, aiKey }: { title: string; aiKey: string | null }) {
  const [messages, setMessages] = useState<ChatMessage[]>([]);
  const [input, setInput] = useState('');
  const [pending, setPending] = useState(false);
  const pendingNow = useRef(false);
  const alive = useRef(true);
  const listEnd = useRef<HTMLDivElement>(null);
  const waitingForKey = useRef<string | null>(null);

  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);

  useEffect(() => {
    listEnd.current?.scrollIntoView({ behavior: motionReduced() ? 'auto' : 'smooth', block: 'nearest' });
  }, [messages, pending]);

  function append(message: ChatMessage) {
    setMessages((list) => [...list, message]);
  }

  useEffect(() => {
    const text = waitingForKey.current;
    if (aiKey === null || text === null) return;
    waitingForKey.current = null;
    void send(text);
  }, [aiKey]);

  async function send(text: string) {
    // Asking before the key is read would tell a user with a key to add one.
    if (aiKey === null) {
      if (text.trim() !== '') waitingForKey.current = text;
      return;
    }
    // The ref, not the state, so two sends in one event turn cannot both pass.
    const decision = sendDecision(text, true, pendingNow.current, aiKey);
    if (decision === 'ignore') return;
    if (decision === 'needs-key') {
      append({ role: 'assistant', text: MISSING_KEY_TEXT });
      return;
    }
    append({ role: 'user', text });
    setInput('');
    pendingNow.current = true;
    setPending(true);
    let reply: ChatMessage;
    try {
      reply = { role: 'assistant', text: await askTutor(aiKey, title, text) };
    } catch (error) {
      reply = { role: 'assistant', text: failureText(error) };
    }
    pendingNow.current = false;
    if (!alive.current) return;
    append(reply);
    setPending(false);
  }

  function onKeyDown(event: KeyboardEvent) {
    if (event.key !== 'Enter' || event.shiftKey || event.isComposing) return;
    event.preventDefault();
    void send(input);
  }

  const canSend = !pending && input.trim() !== '';
  return (
    <section class="glass detail-panel detail-ai">
      <h2 class="detail-caption">AI Assistant</h2>
      {messages.length === 0 ? (
        <div class="detail-suggestions">
          {SUGGESTIONS.map((suggestion) => (
            <button type="button" class="detail-suggestion" onClick={() => void send(suggestion)}>
              {suggestion}
            </button>
          ))}
        </div>
      ) : (
        <div class="detail-messages" role="log" aria-live="polite">
          {messages.map((message) => (
            <div class={`detail-message detail-message-${message.role}`}>
              <p class={`detail-bubble ${message.role === 'user' ? 'btn-grad detail-bubble-user' : 'detail-bubble-assistant'}`}>
                {message.text}
              </p>
            </div>
          ))}
          {pending && (
            <div class="detail-message detail-message-assistant">
              <p class="detail-bubble detail-bubble-thinking busy-pulse">Thinking...</p>
            </div>
          )}
          <div ref={listEnd} />
        </div>
      )}
      <div class="detail-ai-input">
        <input
          type="text"
          class="text-field detail-ai-field"
          aria-label="Message to the AI assistant"
          placeholder="Ask for a hint..."
          value={input}
          onInput={(event) => setInput((event.currentTarget as HTMLInputElement).value)}
          onKeyDown={onKeyDown}
        />
        <button type="button" class="btn-outline detail-send" disabled={!canSend} onClick={() => void send(input)}>
          Send
        </button>
      </div>
    </section>
  );
}
