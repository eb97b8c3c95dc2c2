/// <reference types="vite/client" />

/** Replaced at build time with the contents of the repository's VERSION file. */
declare const __OSTREL_VERSION__: string;

/** Replaced at build time with the build's date (YYYY-MM-DD). */
declare const __OSTREL_BUILD_DATE__: string;
