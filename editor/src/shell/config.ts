import type { UsageDatabaseConfig } from './telemetry/usageEvent';

/**
 * Addresses and connection settings of the maker's services, set at build time through
 * environment variables. Empty by default: nothing is fetched and nothing is sent.
 */
const env = import.meta.env;

export const shellConfig = {
  updateDocumentUrl: (env.VITE_OSTREL_UPDATE_URL as string | undefined) ?? '',
  communityUrl: (env.VITE_OSTREL_COMMUNITY_URL as string | undefined) ?? '',
  usageDatabase: {
    apiKey: (env.VITE_OSTREL_USAGE_API_KEY as string | undefined) ?? '',
    authDomain: (env.VITE_OSTREL_USAGE_AUTH_DOMAIN as string | undefined) ?? '',
    projectId: (env.VITE_OSTREL_USAGE_PROJECT_ID as string | undefined) ?? '',
    appId: (env.VITE_OSTREL_USAGE_APP_ID as string | undefined) ?? '',
  } satisfies UsageDatabaseConfig,
};
