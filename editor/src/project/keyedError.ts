/** A text the interface shows: a locale key and its named values. */
export interface LocaleText {
  key: string;
  values?: Record<string, string | number>;
}

/**
 * A failure the user is meant to read. It carries a locale key and values, so the interface
 * can show it in the user's language; the message stays in English for logs and for callers
 * that only log it.
 */
export class KeyedError extends Error {
  override name = 'KeyedError';
  constructor(
    readonly text: LocaleText,
    message: string = text.key,
  ) {
    super(message);
  }
}
