import {
  Copy,
  Download,
  ExternalLink,
  Eye,
  FileCode,
  FileInput,
  FilePlus,
  FolderOpen,
  FolderPlus,
  FolderRoot,
  Package,
  Pencil,
  Trash2,
  Upload,
} from 'lucide-vue-next';
import type { MenuItem } from '../../menus/menuModel';
import type { DirectoryEntry } from '../../../project/storage/backend';
import { entryActions, createKinds, type EntryAction } from '../model/menuPlan';
import type { useFileManagerStore } from '../store';

type Store = ReturnType<typeof useFileManagerStore>;
type Translate = (key: string, named?: Record<string, unknown> | number) => string;

export interface MenuServices {
  store: Store;
  t: Translate;
  canReveal: boolean;
  showRootButton: boolean;
  showHidden: boolean;
  isTypeEnabled: (editorType: string) => boolean;
  uploadFiles: () => void;
  importStory: (chooser: 'twineProject' | 'renpy') => void;
}

/** The entry menu: of a right-clicked entry, a tree row's folder, or the menu button's "Selected File(s)". */
export function entryMenuItems(selection: DirectoryEntry[], services: MenuServices): MenuItem[] {
  const { store, t } = services;
  const first = selection[0];
  const actions = entryActions(selection, { canReveal: services.canReveal });
  const items: Record<EntryAction, () => MenuItem> = {
    open: () => ({ label: t('fileManager.menu.open'), icon: FolderOpen, action: () => void store.open(first!) }),
    editAsText: () => ({ label: t('fileManager.menu.editAsText'), icon: FileCode, action: () => void store.open(first!, true) }),
    duplicate: () => ({ label: t('fileManager.menu.duplicate'), icon: Copy, action: () => void store.duplicate(first!) }),
    rename: () => ({ label: t('fileManager.menu.rename'), icon: Pencil, action: () => void store.rename(first!) }),
    download: () => ({ label: t('fileManager.menu.download'), icon: Download, action: () => void store.download(selection) }),
    exportPack: () => ({
      label: t('packs.menu.exportPack'),
      icon: Package,
      action: () => void import('../../packs/packFlow').then((flow) => flow.exportFolderAsPack(first!.fullPath)),
    }),
    openLocation: () => ({ label: t('fileManager.menu.openLocation'), icon: ExternalLink, action: () => void store.reveal(first!) }),
    delete: () => ({
      label: selection.length > 1 ? t('fileManager.menu.deleteMany', { n: selection.length }) : t('fileManager.menu.delete'),
      icon: Trash2,
      danger: true,
      dividerBefore: true,
      action: () => void store.remove(selection),
    }),
  };
  return actions.map((action) => items[action]());
}

export function createSubmenu(services: MenuServices): MenuItem[] {
  const { store, t } = services;
  return [
    { label: t('fileManager.create.folder'), icon: FolderPlus, action: () => void store.createFolder() },
    ...createKinds.map<MenuItem>((kind, index) => ({
      label: t(kind.labelKey),
      icon: FilePlus,
      dividerBefore: index === 0,
      invisible: !services.isTypeEnabled(kind.id),
      action: () => void store.createFile(kind),
    })),
  ];
}

function importSubmenu(services: MenuServices): MenuItem[] {
  const { t } = services;
  return [
    { label: t('storyImport.menu.twineProject'), action: () => services.importStory('twineProject') },
    { label: t('storyImport.menu.renpyScript'), action: () => services.importStory('renpy') },
  ];
}

/** Right-click on empty space. */
export function spaceMenuItems(services: MenuServices): MenuItem[] {
  const { t } = services;
  return [
    { label: t('fileManager.menu.upload'), icon: Upload, action: services.uploadFiles },
    { label: t('fileManager.menu.create'), icon: FilePlus, children: createSubmenu(services) },
    { label: t('storyImport.menu.import'), icon: FileInput, children: importSubmenu(services) },
  ];
}

/** The menu button's menu. */
export function mainMenuItems(services: MenuServices): MenuItem[] {
  const { store, t } = services;
  const selection = store.selectedEntries;
  return [
    {
      label: t('fileManager.menu.projectRoot'),
      icon: FolderRoot,
      invisible: !services.showRootButton,
      action: () => void store.navigate([]),
    },
    {
      label: selection.length > 1 ? t('fileManager.menu.selectedFiles') : t('fileManager.menu.selectedFile'),
      disabled: selection.length === 0,
      tooltip: selection.length === 0 ? t('fileManager.menu.nothingSelected') : undefined,
      children: entryMenuItems(selection, services),
    },
    { label: t('fileManager.menu.upload'), icon: Upload, dividerBefore: true, action: services.uploadFiles },
    { label: t('fileManager.menu.create'), icon: FilePlus, children: createSubmenu(services) },
    { label: t('storyImport.menu.import'), icon: FileInput, children: importSubmenu(services) },
    {
      label: t('fileManager.menu.showHidden'),
      icon: Eye,
      dividerBefore: true,
      checked: services.showHidden,
      action: () => store.toggleHidden(),
    },
  ];
}
