// A small stand-in for the Web Audio graph and media elements, for tests that need control over
// the audio clock, the context's unlock and the outcome of fetches. It evaluates gain automation
// (set and linear ramps) so tests can ask what a gain is at any moment.

type Automation = { type: 'set' | 'ramp'; value: number; time: number };

export class FakeParam {
  events: Automation[] = [];
  constructor(
    private readonly context: FakeAudioContext,
    private intrinsic = 1,
  ) {}

  get value(): number {
    return this.valueAt(this.context.currentTime);
  }
  set value(v: number) {
    if (!Number.isFinite(v)) throw new TypeError('The provided float value is non-finite.');
    this.intrinsic = v;
    this.events = [];
  }

  valueAt(time: number): number {
    let value = this.intrinsic;
    let from = -Infinity;
    for (const e of this.events) {
      if (e.time <= time) {
        value = e.value;
        from = e.time;
      } else {
        if (e.type === 'set' || from === -Infinity) return value;
        return value + ((e.value - value) * (time - from)) / (e.time - from);
      }
    }
    return value;
  }

  private insert(event: Automation) {
    const at = this.events.findIndex((e) => e.time > event.time);
    if (at < 0) this.events.push(event);
    else this.events.splice(at, 0, event);
  }
  cancelScheduledValues(time: number) {
    this.events = this.events.filter((e) => e.time < time);
  }
  setValueAtTime(value: number, time: number) {
    this.insert({ type: 'set', value, time });
  }
  linearRampToValueAtTime(value: number, time: number) {
    this.insert({ type: 'ramp', value, time });
  }
}

export class FakeNode {
  outputs: unknown[] = [];
  /** Every node this one was ever connected to, kept after a disconnect. */
  connections: unknown[] = [];
  disconnected = false;
  connect(node: unknown) {
    this.outputs.push(node);
    this.connections.push(node);
    return node;
  }
  disconnect() {
    this.outputs = [];
    this.disconnected = true;
  }
}

export class FakeGain extends FakeNode {
  gain: FakeParam;
  constructor(context: FakeAudioContext) {
    super();
    this.gain = new FakeParam(context);
  }
}

export class FakeBufferSource extends FakeNode {
  buffer: unknown = null;
  startedAt: number | null = null;
  start(when = 0) {
    this.startedAt = when;
  }
}

export class FakeMediaSource extends FakeNode {
  constructor(readonly mediaElement: FakeMediaElement) {
    super();
  }
}

export class FakeAudioContext {
  currentTime = 0;
  state: 'suspended' | 'running' = 'suspended';
  destination = new FakeNode();
  gains: FakeGain[] = [];
  bufferSources: FakeBufferSource[] = [];
  mediaSources: FakeMediaSource[] = [];
  private unlocked: Promise<void>;
  private release!: () => void;

  constructor() {
    this.unlocked = new Promise((resolve) => (this.release = resolve));
  }

  /** Like the browser before a gesture: resume() stays pending until the page is unlocked. */
  resume(): Promise<void> {
    return this.state === 'running' ? Promise.resolve() : this.unlocked;
  }
  unlock() {
    this.state = 'running';
    this.release();
  }
  createGain() {
    const gain = new FakeGain(this);
    this.gains.push(gain);
    return gain;
  }
  createMediaElementSource(el: FakeMediaElement) {
    const source = new FakeMediaSource(el);
    this.mediaSources.push(source);
    return source;
  }
  /** The track gain node that a media element plays through. */
  trackGain(el: FakeMediaElement): FakeGain {
    const source = this.mediaSources.find((s) => s.mediaElement === el);
    return source?.connections[0] as FakeGain;
  }
  createBufferSource() {
    const source = new FakeBufferSource();
    this.bufferSources.push(source);
    return source;
  }
  decodeAudioData(bytes: ArrayBuffer): Promise<{ decoded: ArrayBuffer }> {
    return Promise.resolve({ decoded: bytes });
  }
}

export class FakeMediaElement {
  static created: FakeMediaElement[] = [];
  /** When set, play() is refused with this error, as under an autoplay policy. */
  static refusal: Error | null = null;
  /** Every source the element was given, so a released element can still be identified. */
  history: string[] = [];
  private source = '';
  get src() {
    return this.source;
  }
  set src(url: string) {
    this.source = url;
    if (url) this.history.push(url);
  }
  loop = false;
  crossOrigin: string | null = null;
  paused = true;
  volume = 1;
  loads = 0;
  private listeners: [string, () => void][] = [];
  addEventListener(type: string, listener: () => void) {
    this.listeners.push([type, listener]);
  }
  /** Fires an event of the element, such as "ended". */
  emit(type: string) {
    for (const [name, listener] of this.listeners) if (name === type) listener();
  }
  constructor() {
    FakeMediaElement.created.push(this);
  }
  play() {
    if (FakeMediaElement.refusal) return Promise.reject(FakeMediaElement.refusal);
    this.paused = false;
    return Promise.resolve();
  }
  pause() {
    this.paused = true;
  }
  removeAttribute(name: string) {
    if (name === 'src') this.source = '';
  }
  load() {
    this.loads++;
  }
}

/** localStorage as far as the runtime uses it. */
export function memoryStorage(initial: Record<string, string> = {}) {
  const items = new Map(Object.entries(initial));
  return {
    getItem: (key: string) => items.get(key) ?? null,
    setItem: (key: string, value: string) => void items.set(key, String(value)),
    removeItem: (key: string) => void items.delete(key),
  };
}
