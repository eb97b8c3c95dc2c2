/** Addresses the hub links to, set at build time; a link without an https address is not shown. */
const env = import.meta.env as Record<string, string | undefined>;

export const tutorialsUrl = (env.VITE_OSTREL_TUTORIALS_URL ?? '').startsWith('https:') ? env.VITE_OSTREL_TUTORIALS_URL! : '';
