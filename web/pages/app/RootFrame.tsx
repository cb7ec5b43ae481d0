// The frame around every page but the tic-tac-toe one: background layers, the main area
// and the footer. The effects start once, when the frame mounts, and stop only when it
// goes away, which is when the document does.
import type { ComponentChildren } from 'preact';
import { useEffect, useRef } from 'preact/hooks';
import { startPointerEffect } from '../effects/pointerEffect';
import { startSky } from '../effects/sky';
import { Footer } from './Footer';
import './rootFrame.css';

const SPOTLIGHT_ID = 'cursor-spotlight';

export function RootFrame({ children }: { children: ComponentChildren }) {
  const sky = useRef<HTMLCanvasElement>(null);
  const sparkles = useRef<HTMLDivElement>(null);
  const trail = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const stopSky = startSky(sky.current, sparkles.current);
    const stopPointer = startPointerEffect(trail.current, document.getElementById(SPOTLIGHT_ID));
    return () => {
      stopSky();
      stopPointer();
    };
  }, []);

  return (
    <>
      <div id={SPOTLIGHT_ID} class="cursor-spotlight" aria-hidden="true" />
      <div class="dot-grid" aria-hidden="true" />
      <canvas ref={sky} class="sky-canvas" aria-hidden="true" />
      {/* The effects fill these two with canvases of their own; the page renders none inside. */}
      <div ref={sparkles} class="sky-sparkles" aria-hidden="true" />
      <div ref={trail} class="trail-layer" aria-hidden="true" />
      <main class="root-main">{children}</main>
      <Footer />
    </>
  );
}
