// The footer of every framed page. The year is fixed, not the current one.
import { appConfig } from '../../config';

const FOOTER_YEAR = 2026;

export function Footer() {
  return (
    <footer class="site-footer">
      <div class="site-footer-row">
        <p>
          © {FOOTER_YEAR} <span class="grad-text site-footer-owner">{appConfig.ownerName}</span>
        </p>
        <div class="site-footer-links">
          <a href={appConfig.links.github} target="_blank" rel="noopener noreferrer">
            GitHub
          </a>
          <a href={appConfig.links.email}>Email</a>
        </div>
      </div>
    </footer>
  );
}
