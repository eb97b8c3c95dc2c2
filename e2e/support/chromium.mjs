// How our tests and benchmarks start Debian's Chromium; browsers cannot be downloaded here.
export const chromiumPath = process.env.OSTREL_CHROMIUM ?? '/usr/bin/chromium';

// Without the networking flags Chromium keeps dialling Google's hosts, which this network refuses.
export const chromiumFlags = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];
