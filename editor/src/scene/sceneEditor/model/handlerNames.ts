// Whether the scene script already defines a handler, and the stub the inspector appends for it.

const escapeRegExp = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

/**
 * A name counts as defined when it follows the start of the text, a line break, ";", "," or "{"
 * (and optional spaces) and is followed by optional spaces and "(" or ":". Identifiers may hold "$".
 */
export function definesHandler(script: string, name: string): boolean {
  if (!name) return true;
  return new RegExp(`(?:^|[\\n\\r;,{])[ \\t]*${escapeRegExp(name)}[ \\t]*[(:]`).test(script);
}

/** The member appended for a handler. */
export const handlerStub = (name: string) => `${name}(e) {\n\n},`;

/** The script with `block` appended at its end, after a blank line. */
export function appendBlock(script: string, block: string): string {
  const body = script.replace(/\s+$/, '');
  return body ? `${body}\n\n${block}\n` : `${block}\n`;
}

export const appendHandlerStub = (script: string, name: string) => appendBlock(script, handlerStub(name));
