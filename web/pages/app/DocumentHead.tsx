// The document head shared by every framed page. The title is the same on every page.
import { appConfig } from '../../config';
import { LOOK_BOOT_SCRIPT } from '../look/lookBootScript';

/** Built file addresses a page refers to; the build fills them in from its manifest. */
export interface PageAssets {
  script: string;
  styleSheet: string;
  /** Font files to fetch before the style sheet asks for them (the two Latin faces). */
  fonts: readonly string[];
  /** Script chunks the page needs to hydrate, fetched in parallel with the entry. */
  modulePreloads: readonly string[];
  /** Changes whenever the icon does, so a cached old icon is not shown. */
  faviconVersion: string;
}

export function DocumentHead({ assets }: { assets: PageAssets }) {
  const owner = appConfig.ownerName;
  return (
    <>
      <meta charset="utf-8" />
      <meta name="viewport" content="width=device-width, initial-scale=1" />
      <script dangerouslySetInnerHTML={{ __html: LOOK_BOOT_SCRIPT }} />
      <title>{`Mirevo | ${owner}`}</title>
      <meta name="description" content={`Personal portfolio and blog by ${owner}.`} />
      <link rel="manifest" href="/manifest.json" />
      <meta name="mobile-web-app-capable" content="yes" />
      <meta name="apple-mobile-web-app-title" content="Mirevo" />
      <meta name="apple-mobile-web-app-status-bar-style" content="black-translucent" />
      <link rel="icon" href={`/favicon.ico?v=${assets.faviconVersion}`} sizes="256x256" type="image/x-icon" />
      {assets.fonts.map((href) => (
        <link key={href} rel="preload" href={href} as="font" type="font/woff2" crossOrigin="anonymous" />
      ))}
      <link rel="stylesheet" href={assets.styleSheet} />
      <script type="module" src={assets.script} />
      {assets.modulePreloads.map((href) => (
        <link key={href} rel="modulepreload" href={href} />
      ))}
    </>
  );
}
