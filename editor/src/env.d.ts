/// <reference types="vite/client" />

/** Replaced at build time with the contents of the repository's VERSION file. */
declare const __OSTREL_VERSION__: string;
