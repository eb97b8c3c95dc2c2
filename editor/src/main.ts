import './shell/ui/tokens.css';
import './shell/ui/controls.css';
import { createApp } from 'vue';
import { createPinia } from 'pinia';
import App from './shell/App.vue';
import { i18n } from './shell/i18n';
import { tooltip } from './shell/ui/tooltip';
import { focusWithoutScrolling, registerPreviewWorker } from './shell/startup';

focusWithoutScrolling();
createApp(App).use(createPinia()).use(i18n).directive('tooltip', tooltip).mount('#app');
void registerPreviewWorker();
