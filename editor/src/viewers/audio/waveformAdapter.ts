import WaveSurfer from 'wavesurfer.js';
import RegionsPlugin from 'wavesurfer.js/dist/plugins/regions.esm.js';
import { regionFill, waveformLook } from './model/waveform';

// The one place that knows wavesurfer.js. The viewer loads this module with import() when its
// window opens, so the library never weighs on the editor's first screen.

/** What the waveform reports back to the viewer. */
export interface WaveformEvents {
  ready(duration: number): void;
  time(seconds: number): void;
  playing(playing: boolean): void;
  error(error: unknown): void;
}

/** A waveform drawn into a container the adapter owns until `destroy`. */
export interface Waveform {
  playPause(): void;
  seek(seconds: number): void;
  setVolume(volume: number): void;
  setHeight(height: number): void;
  destroy(): void;
}

// wavesurfer draws from samples at this rate; decoding straight to it keeps the peaks it
// draws from as small as its own decoder would.
const peakSampleRate = 8000;

/**
 * Decodes the file with the browser's audio decoder. An offline context needs no user gesture
 * and resamples to the rate the waveform is drawn at. Rejects with the decoder's own error.
 */
export async function decodeAudio(blob: Blob): Promise<AudioBuffer> {
  const context = new OfflineAudioContext(1, 1, peakSampleRate);
  return context.decodeAudioData(await blob.arrayBuffer());
}

/**
 * Draws the decoded clip into the container and plays the blob. The peaks come from the decoding
 * already done, so wavesurfer does not decode the file a second time.
 */
export function createWaveform(
  container: HTMLElement,
  clip: { blob: Blob; decoded: AudioBuffer; height: number; volume: number },
  events: WaveformEvents,
): Waveform {
  const regions = RegionsPlugin.create();
  const surfer = WaveSurfer.create({
    ...waveformLook,
    container,
    height: clip.height,
    // The cursor is an element and follows the theme; the canvas cannot read CSS variables, so
    // the played part takes the theme's accent as it is when the file opens.
    progressColor: themeColour(container, '--color-accent', '#7c6cf0'),
    cursorColor: 'var(--color-text)',
    plugins: [regions],
  });
  surfer.setVolume(clip.volume);

  surfer.on('ready', (duration) => events.ready(duration));
  surfer.on('timeupdate', (seconds) => events.time(seconds));
  surfer.on('play', () => events.playing(true));
  surfer.on('pause', () => events.playing(false));
  surfer.on('finish', () => events.playing(false));
  // Load failures and the media element's own errors (a format it cannot play) both arrive here.
  surfer.on('error', (error) => events.error(error));

  // A drag marks one region; a new one replaces the one before.
  regions.enableDragSelection({ color: regionFill });
  regions.on('region-created', (created) => {
    for (const region of regions.getRegions()) if (region !== created) region.remove();
  });

  const channels = Array.from({ length: clip.decoded.numberOfChannels }, (_, index) => clip.decoded.getChannelData(index));
  // A failed load is reported through 'error'; the rejection itself carries nothing more.
  surfer.loadBlob(clip.blob, channels, clip.decoded.duration).catch(() => {});

  return {
    playPause: () => void surfer.playPause().catch(events.error),
    seek: (seconds) => surfer.setTime(seconds),
    setVolume: (volume) => surfer.setVolume(volume),
    setHeight: (height) => {
      if (surfer.options.height !== height) surfer.setOptions({ height });
    },
    destroy: () => surfer.destroy(),
  };
}

function themeColour(element: HTMLElement, property: string, fallback: string): string {
  return getComputedStyle(element).getPropertyValue(property).trim() || fallback;
}
