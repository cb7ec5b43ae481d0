/** A source of uniform numbers in [0, 1); tests pass a fixed sequence. */
export type Random = () => number;
