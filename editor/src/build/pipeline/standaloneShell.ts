import type { ArchiveFile } from '../archive/writeZip';
import type { BuildResources, BuildTargetId, FileContent } from '../buildTypes';
import { BuildStop, type Log } from './buildContext';

/** A file the shell puts beside the game: text, or the player program itself. */
interface ShellFile {
  name: string;
  content: string | FileContent;
  mode?: number;
}

export interface StandaloneShell {
  step: string;
  /** Where the editor carries the player program among its own files. */
  binaryPath: string;
  /** The player's name at the archive root. */
  binaryName: string;
  missingMessage: string;
  /** What goes beside the player and shell.config.json, in order. */
  companions(projectName: string): ShellFile[];
}

const executable = 0o755;

const lines = (...text: string[]) => text.join('\n');

function shell(platform: string, folder: string, binaryName: string, companions: StandaloneShell['companions']): StandaloneShell {
  const binaryPath = `/runtime-shells/${folder}/${binaryName}`;
  return {
    step: `── Packaging standalone ${platform} shell ──`,
    binaryPath,
    binaryName,
    missingMessage: `Standalone ${platform} shell binary not found at ${binaryPath} - build it first (see game-shell/README.md)`,
    companions,
  };
}

/**
 * The player programs packaged beside a standalone game. Only the Linux player is built by this
 * repository (and carried by the desktop editor); the Mac and Windows builds assemble the game and
 * then end with their missing-binary error.
 */
export const standaloneShells: Partial<Record<BuildTargetId, StandaloneShell>> = {
  'standalone-mac': shell('Mac', 'mac', 'OstrelPlayer', (projectName) => [
    {
      name: 'Play.command',
      mode: executable,
      content: lines(
        '#!/bin/bash',
        'cd "$(dirname "$0")"',
        'xattr -d com.apple.quarantine OstrelPlayer 2>/dev/null',
        'chmod +x OstrelPlayer',
        'open OstrelPlayer',
      ),
    },
    {
      name: 'README.txt',
      content: lines(
        projectName,
        '',
        'To play: double-click Play.command.',
        '',
        "macOS will show a one-time warning since this app isn't signed by an",
        'identified developer - click Open to continue. A Terminal window may',
        "flash briefly while it launches the game; that's normal.",
        '',
        "If double-clicking Play.command does nothing, or you'd rather run",
        'OstrelPlayer directly:',
        '  1. Right-click (or Control-click) OstrelPlayer and choose Open, then',
        '     confirm in the dialog that appears.',
        "  2. If that still doesn't work, open Terminal in this folder and run:",
        '       xattr -d com.apple.quarantine OstrelPlayer && chmod +x OstrelPlayer',
      ),
    },
  ]),
  'standalone-windows': shell('Windows', 'windows', 'OstrelPlayer.exe', (projectName) => [
    {
      name: 'README.txt',
      content: lines(
        projectName,
        '',
        'To play: double-click OstrelPlayer.exe.',
        '',
        "Windows may show a SmartScreen warning since this app isn't signed -",
        "click 'More info' then 'Run anyway' to continue.",
      ),
    },
  ]),
  'standalone-linux': shell('Linux', 'linux', 'OstrelPlayer', (projectName) => [
    {
      name: 'README.txt',
      content: lines(
        projectName,
        '',
        'To play: double-click OstrelPlayer, or run ./OstrelPlayer in this folder.',
        'Keep OstrelPlayer, shell.config.json and the game folder together.',
        '',
        'OstrelPlayer needs GTK 4 and WebKitGTK 6.0 on this computer. Most desktops',
        'that are recent enough have them; if the game does not start, install them:',
        '  Debian, Ubuntu:  sudo apt install libgtk-4-1 libwebkitgtk-6.0-4',
        '  Fedora:          sudo dnf install gtk4 webkitgtk6.0',
        '  Arch:            sudo pacman -S gtk4 webkitgtk-6.0',
        '',
        'If your file manager opens OstrelPlayer as text instead of starting it,',
        'make it executable first: chmod +x OstrelPlayer',
      ),
    },
  ]),
};

/** The display size the player opens with: the project's setting when it is a usable number. */
function displaySize(value: unknown, fallback: number): number {
  const size = typeof value === 'string' && value.trim() ? Number(value) : value;
  return typeof size === 'number' && Number.isInteger(size) && size > 0 ? size : fallback;
}

export interface ShellRequest {
  projectName: string;
  /** The project's settings (project.json), as the build read them. */
  read: <T>(key: string, fallback: T) => T;
  resources: BuildResources;
}

/**
 * The files the standalone target adds at the archive root, beside "game/": the player (mode
 * 755), its configuration and what the target puts next to them. Throws a BuildStop with the
 * target's message, already logged, when the editor does not carry the player.
 */
export async function packageStandaloneShell(shell: StandaloneShell, request: ShellRequest, log: Log): Promise<ArchiveFile[]> {
  log('step', shell.step);
  const binary = (await request.resources.shellBinary?.(shell.binaryPath)) ?? null;
  if (binary === null) {
    log('error', shell.missingMessage);
    throw new BuildStop(shell.missingMessage);
  }
  const config = {
    title: request.projectName,
    width: displaySize(request.read<unknown>('display.width', 1024), 1024),
    height: displaySize(request.read<unknown>('display.height', 768), 768),
  };
  const files: ShellFile[] = [
    { name: shell.binaryName, content: binary, mode: executable },
    { name: 'shell.config.json', content: JSON.stringify(config, null, 2) },
    ...shell.companions(request.projectName),
  ];
  const encoder = new TextEncoder();
  return files.map(({ name, content, mode }) => {
    log('info', `${name} ✓`);
    return { path: name, content: typeof content === 'string' ? encoder.encode(content) : content, store: false, ...(mode === undefined ? {} : { mode }) };
  });
}
