import { registerWindowComponent } from './windowKinds';

// Every editor that opens in a floating window, loaded on first use. Kinds without an entry
// open the "not available yet" panel.
registerWindowComponent('preferences', () => import('../settings/PreferencesWindow.vue'));
registerWindowComponent('projectSettings', () => import('../settings/ProjectSettingsWindow.vue'));
registerWindowComponent('buildManager', () => import('../../build/window/BuildWindow.vue'));
registerWindowComponent('image', () => import('../../viewers/image/view/ImageViewer.vue'));
registerWindowComponent('video', () => import('../../viewers/image/view/ImageViewer.vue'));
registerWindowComponent('font', () => import('../../viewers/font/view/FontViewer.vue'));
registerWindowComponent('audio', () => import('../../viewers/audio/view/AudioViewer.vue'));
registerWindowComponent('text', () => import('../../viewers/text/view/TextViewer.vue'));
registerWindowComponent('scene', () => import('../../scene/sceneEditor/view/SceneEditorWindow.vue'));
registerWindowComponent('variablesManager', () => import('../../narrative/variables/view/VariablesManager.vue'));
registerWindowComponent('character', () => import('../../narrative/characters/view/CharacterEditor.vue'));
registerWindowComponent('chapter', () => import('../../narrative/chapterEditor/view/ChapterEditorWindow.vue'));
registerWindowComponent('styleEditor', () => import('../../narrative/styles/view/StylesManagerWindow.vue'));
registerWindowComponent('fontManager', () => import('../../narrative/fonts/view/FontsManagerWindow.vue'));
registerWindowComponent('storyPreview', () => import('../../narrative/storyPreview/view/StoryPreviewWindow.vue'));
registerWindowComponent('nodeEditor', () => import('../../narrative/nodeEditor/view/NodeEditorWindow.vue'));
