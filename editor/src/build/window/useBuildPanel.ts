import { computed, onScopeDispose, ref, shallowRef, watch } from 'vue';
import type { ProjectFiles } from '../../project/storage/backend';
import { readSetting } from '../../project/settings/settingsSchema';
import { buildTargets, type BuildLogRecord, type BuildRequest, type BuildResult, type BuildTargetId } from '../buildTypes';
import { logText } from './buildLog';

/** What the panel needs of the project store. */
export interface BuildPanelProject {
  readonly isProjectLoaded: boolean;
  readonly projectName: string;
  /** The open project's files; the build reads them through their build source. */
  readonly backend: Pick<ProjectFiles, 'buildSource'> | null;
  readProjectSettings<T>(key: string, fallback: T): T;
  writeProjectSettings(values: Record<string, unknown>): Promise<void>;
}

export interface BuildPanelOptions {
  project: BuildPanelProject;
  build: (request: BuildRequest) => Promise<BuildResult>;
  /** Offers a blob for saving under a file name. */
  save: (blob: Blob, fileName: string) => void;
  /** Puts text on the clipboard. */
  copy: (text: string) => Promise<void>;
  userAgent?: string;
}

export type BuildMode = 'prod' | 'dev';
export type BuildStatus = 'idle' | 'building' | 'done' | 'error';
/** A failure to show: either one of the panel's own texts (a locale key) or the build's message. */
export type BuildPanelError = { key: string } | { message: string };

/** How long the copy button shows its confirmation. */
export const copiedFor = 2000;

/** The first available target made for this machine's system, else the web build. */
export function initialTarget(userAgent: string): BuildTargetId {
  const os = userAgent.includes('Mac') ? 'macos' : 'unknown';
  const available = buildTargets.filter((target) => target.available);
  return (available.find((target) => target.os === os) ?? available[0]!).id;
}

/** Where a target's label and description live in the interface texts ("html-basic" → "buildWindow.targets.htmlBasic"). */
export function targetTextKey(id: BuildTargetId): string {
  return `buildWindow.targets.${id.replace(/-(\w)/g, (_, letter: string) => letter.toUpperCase())}`;
}

/** The name the archive is offered under. */
export function archiveFileName(projectName: string): string {
  return `${projectName || 'project'}_build.zip`;
}

/**
 * The build window's state: output settings, the chosen target, the running build's progress,
 * log and result. Kept apart from the view so it can be tested without a page.
 */
export function useBuildPanel(options: BuildPanelOptions) {
  const { project } = options;
  const mode = ref<BuildMode>('prod');
  const minify = ref(true);
  const targetId = ref<BuildTargetId>(initialTarget(options.userAgent ?? ''));
  const status = ref<BuildStatus>('idle');
  const progress = ref(0);
  const log = shallowRef<BuildLogRecord[]>([]);
  const error = shallowRef<BuildPanelError | null>(null);
  const archive = shallowRef<Blob | null>(null);
  const copied = ref(false);

  const building = computed(() => status.value === 'building');
  const showProgress = computed(() => building.value || progress.value > 0);

  // The controls start from the project's settings once a back-end is active.
  watch(() => project.backend, (backend) => {
    if (!backend) return;
    const read = <T>(key: string, fallback: T) => project.readProjectSettings(key, fallback);
    mode.value = readSetting(read, 'build.buildType') === 'dev' ? 'dev' : 'prod';
    minify.value = readSetting(read, 'build.minify');
  }, { immediate: true });

  function fail(failure: BuildPanelError) {
    error.value = failure;
    status.value = 'error';
  }

  async function run(): Promise<void> {
    if (building.value) return;
    const backend = project.backend;
    if (!project.isProjectLoaded || !backend) {
      fail({ key: 'buildWindow.noProject' });
      return;
    }
    status.value = 'building';
    archive.value = null;
    try {
      await project.writeProjectSettings({ 'build.buildType': mode.value, 'build.minify': minify.value });
    } catch (failure) {
      fail({ message: (failure as Error).message || String(failure) });
      return;
    }
    progress.value = 0;
    log.value = [];
    error.value = null;
    let result: BuildResult;
    try {
      result = await options.build({
        targetId: targetId.value,
        source: backend.buildSource(),
        projectName: project.projectName || 'project',
        onLog: (record) => {
          log.value = [...log.value, record];
        },
        onProgress: (percent) => {
          progress.value = percent;
        },
      });
    } catch (failure) {
      // The build reports failures as results; anything thrown is a fault, still shown, never lost.
      result = { ok: false, error: (failure as Error)?.message ?? '' };
    }
    if (result.ok) {
      archive.value = result.blob;
      status.value = 'done';
    } else {
      fail(result.error ? { message: result.error } : { key: 'buildWindow.failed' });
    }
  }

  function download(): void {
    if (archive.value) options.save(archive.value, archiveFileName(project.projectName));
  }

  let copiedTimer: ReturnType<typeof setTimeout> | undefined;
  async function copyLog(): Promise<void> {
    if (!log.value.length) return;
    await options.copy(logText(log.value));
    copied.value = true;
    clearTimeout(copiedTimer);
    copiedTimer = setTimeout(() => {
      copied.value = false;
    }, copiedFor);
  }
  onScopeDispose(() => clearTimeout(copiedTimer));

  return { mode, minify, targetId, status, progress, log, error, archive, copied, building, showProgress, run, download, copyLog };
}

export type BuildPanel = ReturnType<typeof useBuildPanel>;
