import type { UsageDatabaseConfig } from './telemetry/usageEvent';

/**
 * Addresses and connection settings of the maker's services, set at build time through
 * environment variables. Empty by default: nothing is fetched and nothing is sent.
 */
const env = import.meta.env;

export const shellConfig = {
  /**
   * The game preview site of the browser edition: another origin than the editor's, so a played
   * game cannot read the editor's storage or reach its window. Empty: an editor on a loopback
   * port N uses port N + 1 (our servers serve it there); elsewhere there is none, and games run
   * on the editor's own origin. "off" turns it off. A site on another host needs the same files
   * and the editor's origin in the "ostrel-editor-origins" meta of its preview-receiver.html; for
   * the pop-up it must be same-site with the editor (another port or a sibling subdomain), or the
   * browser keeps the receiver's storage apart from the pop-up's.
   */
  previewSiteUrl: (env.VITE_OSTREL_PREVIEW_URL as string | undefined) ?? '',
  /**
   * The web-font service's CSS endpoint, which the fonts manager asks for previews and downloads
   * (the query forms are the service's). Set it to a mirror or a local service where needed.
   */
  fontServiceUrl: (env.VITE_OSTREL_FONT_SERVICE_URL as string | undefined) || 'https://fonts.googleapis.com/css2',
  updateDocumentUrl: (env.VITE_OSTREL_UPDATE_URL as string | undefined) ?? '',
  communityUrl: (env.VITE_OSTREL_COMMUNITY_URL as string | undefined) ?? '',
  usageDatabase: {
    apiKey: (env.VITE_OSTREL_USAGE_API_KEY as string | undefined) ?? '',
    authDomain: (env.VITE_OSTREL_USAGE_AUTH_DOMAIN as string | undefined) ?? '',
    projectId: (env.VITE_OSTREL_USAGE_PROJECT_ID as string | undefined) ?? '',
    appId: (env.VITE_OSTREL_USAGE_APP_ID as string | undefined) ?? '',
  } satisfies UsageDatabaseConfig,
};
