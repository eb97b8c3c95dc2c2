import './shell/ui/tokens.css';
import './shell/ui/controls.css';
import { createApp } from 'vue';
import { createPinia } from 'pinia';
import App from './shell/App.vue';
import { i18n } from './shell/i18n';
import { tooltip } from './shell/ui/tooltip';
import './shell/windows/editorWindows';
import { createPersistPlugin } from './project/settings/persistedState';
import { applyStoredTheme } from './project/settings/theme';

// Before anything is drawn, so the first paint already has the stored colours.
applyStoredTheme();

const pinia = createPinia();
pinia.use(createPersistPlugin());

createApp(App).use(pinia).use(i18n).directive('tooltip', tooltip).mount('#app');
