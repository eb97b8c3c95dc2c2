import { onBeforeUnmount, onMounted, ref, shallowRef, watch, type Ref } from 'vue';
import { useProjectStore } from '../../../project/projectStore';
import { loadTickets, type LoadState } from '../../shared/fileLoad';
import { audioFileNote } from '../model/audioFile';
import { waveHeight } from '../model/waveform';
import type { Waveform } from '../waveformAdapter';

/** The texts a failed load shows when the failure brings none of its own. */
export interface AudioClipMessages {
  /** No URL could be had for the file. */
  noFile: () => string;
  /** The failure had no message. */
  failed: () => string;
}

const messageOf = (error: unknown): string => (error instanceof Error ? error.message : typeof error === 'string' ? error : '');

/**
 * Loads the file at `path` into a waveform drawn in `host`, and keeps the transport state. The
 * waveform is destroyed when the file changes and when the viewer closes; its height follows the
 * `area` it sits in, re-applied at most once per animation frame.
 */
export function useAudioClip(
  path: () => readonly string[],
  host: Ref<HTMLElement | null>,
  area: Ref<HTMLElement | null>,
  messages: AudioClipMessages,
) {
  const project = useProjectStore();
  const state = ref<LoadState>('idle');
  const errorText = ref('');
  const note = ref('');
  const duration = ref(0);
  const currentTime = ref(0);
  const playing = ref(false);
  const volume = ref(0.8);
  /** A failure to play a file that did decode: the waveform stays, the reason is shown beside it. */
  const playbackError = ref('');

  const tickets = loadTickets();
  const waveform = shallowRef<Waveform | null>(null);
  let areaHeight: number | null = null;

  function drop() {
    waveform.value?.destroy();
    waveform.value = null;
  }

  async function load(file: readonly string[]) {
    const current = tickets.take();
    drop();
    state.value = 'loading';
    errorText.value = '';
    playbackError.value = '';
    note.value = '';
    duration.value = 0;
    currentTime.value = 0;
    playing.value = false;
    const fail = (error: unknown) => {
      if (!current()) return;
      const text = messageOf(error) || messages.failed();
      if (state.value === 'ready') {
        playing.value = false;
        playbackError.value = text;
        return;
      }
      drop();
      state.value = 'error';
      errorText.value = text;
    };
    try {
      // The adapter (and wavesurfer.js with it) loads while the file is read.
      const adapter = import('../waveformAdapter');
      const url = await project.getFileUrl(file);
      if (!url) throw new Error(messages.noFile());
      let blob: Blob;
      try {
        const response = await fetch(url);
        if (!response.ok) throw new Error(`HTTP ${response.status}`);
        blob = await response.blob();
      } finally {
        project.revokeFileUrl(url);
      }
      if (!current()) return;
      note.value = audioFileNote(blob.size, blob.type);
      const { createWaveform, decodeAudio } = await adapter;
      const decoded = await decodeAudio(blob);
      if (!current() || !host.value) return;
      waveform.value = createWaveform(
        host.value,
        { blob, decoded, height: waveHeight(areaHeight), volume: volume.value },
        {
          ready: (seconds) => {
            if (!current()) return;
            duration.value = seconds;
            state.value = 'ready';
          },
          time: (seconds) => current() && (currentTime.value = seconds),
          playing: (now) => current() && (playing.value = now),
          error: fail,
        },
      );
    } catch (error) {
      fail(error);
    }
  }

  // The same window may be given another file.
  watch(
    () => path().join('/'),
    () => void load(path()),
  );
  watch(volume, (next) => waveform.value?.setVolume(next));

  let frame = 0;
  let observer: ResizeObserver | undefined;
  onMounted(() => {
    void load(path());
    if (!area.value) return;
    observer = new ResizeObserver(([entry]) => {
      if (!entry) return;
      // The whole area, padding included: the waveform leaves 24 px of it free.
      areaHeight = (entry.target as HTMLElement).clientHeight;
      if (frame) return;
      frame = requestAnimationFrame(() => {
        frame = 0;
        waveform.value?.setHeight(waveHeight(areaHeight));
      });
    });
    observer.observe(area.value);
  });

  onBeforeUnmount(() => {
    // A load still under way must not draw into a closed window.
    tickets.take();
    observer?.disconnect();
    cancelAnimationFrame(frame);
    drop();
  });

  return {
    state,
    errorText,
    note,
    duration,
    currentTime,
    playing,
    volume,
    playbackError,
    playPause: () => {
      playbackError.value = '';
      waveform.value?.playPause();
    },
    returnToStart: () => waveform.value?.seek(0),
  };
}
