/**
 * Release data shown in the About tab. The maker's addresses are configuration of the build
 * (VITE_OSTREL_*_URL in the environment); a link without an address is not shown.
 */
export const buildDate: string = __OSTREL_BUILD_DATE__;

const env = import.meta.env as Record<string, string | undefined>;

export const productLinks = [
  { id: 'website', url: env.VITE_OSTREL_WEBSITE_URL ?? '' },
  { id: 'wiki', url: env.VITE_OSTREL_WIKI_URL ?? '' },
  { id: 'bluesky', url: env.VITE_OSTREL_BLUESKY_URL ?? '' },
  { id: 'discord', url: env.VITE_OSTREL_DISCORD_URL ?? '' },
  { id: 'itch', url: env.VITE_OSTREL_ITCH_URL ?? '' },
].filter((link) => link.url.startsWith('https:'));

export const credits: { name: string; role: string }[] = [{ name: 'The Project Ostrel team', role: 'Design, engine and editor' }];
