// The page that presents the project. Its content is fixed; it reads nothing and keeps
// nothing.
import './showcase.css';
import { appConfig } from '../../config';

const TRACKER = '/leetcode/tracker/';

const STEPS = [
  'Browse or search for a LeetCode question',
  'Solve it on LeetCode, then come back and mark it done',
  'Rate how it went and pick your review interval',
  'The app resurfaces it when your memory is about to fade',
];

const FEATURES = [
  {
    emoji: '🧠',
    title: 'Spaced Repetition',
    text: 'Built on the forgetting curve — reviews resurface at exactly the right time so you retain what you learn.',
  },
  {
    emoji: '📋',
    title: '149 Curated Questions',
    text: 'The full NeetCode 150 list, organised by category. Filter by difficulty, topic, or your progress status.',
  },
  {
    emoji: '🤖',
    title: 'AI Hints',
    text: 'Stuck? Ask the built-in Gemini assistant for a nudge, an approach explanation, or a quiz — without spoiling the answer.',
  },
  {
    emoji: '🔍',
    title: 'Search Any LC Question',
    text: "Not limited to the 149. Search LeetCode's full problem set and add any question to your tracker on demand.",
  },
  {
    emoji: '📝',
    title: 'Personal Notes',
    text: 'Jot down your approach, key insights, or gotchas for each question. Auto-saved locally in your browser.',
  },
  {
    emoji: '📊',
    title: 'Review History',
    text: 'See how each question went over time — Hard, Medium, Easy — and watch your intervals grow as you improve.',
  },
];

const BUILT_WITH = ['C++23', 'GTK 3', 'WebKitGTK', 'TypeScript', 'Preact', 'Vite', 'Gemini API'];

export default function ShowcasePage() {
  return (
    <div class="showcase">
      <section class="showcase-hero">
        <p class="showcase-eyebrow">PERSONAL PROJECT</p>
        <h1 class="showcase-title grad-text">Mirevo</h1>
        <p class="showcase-tagline">
          A spaced repetition app for interview prep. Review the right questions at the right time, with AI hints when
          you're stuck.
        </p>
        <div class="showcase-actions">
          <a class="btn-outline showcase-try" href={TRACKER}>
            Try it in browser →
          </a>
          <a class="glass showcase-source" href={appConfig.links.source} target="_blank" rel="noopener noreferrer">
            View Source
          </a>
        </div>
      </section>

      <section>
        <h2 class="showcase-heading">How it works</h2>
        <ol class="showcase-steps">
          {STEPS.map((text, i) => (
            <li key={text} class="glass showcase-step">
              <span class="btn-grad showcase-step-number">{i + 1}</span>
              <p class="showcase-step-text">{text}</p>
            </li>
          ))}
        </ol>
      </section>

      <section>
        <h2 class="showcase-heading">Features</h2>
        <div class="showcase-features">
          {FEATURES.map((feature) => (
            <div key={feature.title} class="glass showcase-feature">
              <span class="showcase-feature-emoji" aria-hidden="true">
                {feature.emoji}
              </span>
              <h3 class="showcase-feature-title">{feature.title}</h3>
              <p class="showcase-feature-text">{feature.text}</p>
            </div>
          ))}
        </div>
      </section>

      <section class="glass showcase-built">
        <h2 class="showcase-built-heading">Built with</h2>
        <ul class="showcase-badges">
          {BUILT_WITH.map((label) => (
            <li key={label} class="showcase-badge">
              {label}
            </li>
          ))}
        </ul>
        <p class="showcase-note">
          All progress is stored locally in your browser — no account, no server, no cost. (Clearing your browser data
          will erase it — the Mac app stores progress on disk instead.)
        </p>
      </section>

      <section class="showcase-cta">
        <h2 class="showcase-heading">Try it yourself</h2>
        <p class="showcase-cta-text">Your progress stays in your browser. No sign-up needed.</p>
        <a class="btn-outline showcase-try showcase-try-wide" href={TRACKER}>
          Try it in browser →
        </a>
      </section>
    </div>
  );
}
