// Each step of the last preview leaves a performance mark ("preview:start" … "preview:shown"), so
// the time from the click to the game can be read in the browser's tools and by the benchmark.
export const previewSteps = ['start', 'validated', 'built', 'unpacked', 'serving', 'shown'] as const;
export type PreviewStep = (typeof previewSteps)[number];

export function markPreviewStep(step: PreviewStep): void {
  if (typeof performance === 'undefined') return;
  if (step === 'start') for (const name of previewSteps) performance.clearMarks(`preview:${name}`);
  performance.mark(`preview:${step}`);
}
