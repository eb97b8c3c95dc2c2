/**
 * Milliseconds a call takes. Bounded-time tests compare a hostile input with a benign one of the
 * same size rather than with a fixed figure, so a busy machine slows both alike; a scan that goes
 * back over a 1 MB line from each of its characters takes minutes and fails by far.
 */
export function timeOf(run: () => unknown): number {
  const started = performance.now();
  run();
  return performance.now() - started;
}

/** The most a linear reader of a hostile text may take, given the time for a benign one as long. */
export const linearBound = (benign: number) => benign * 10 + 250;
