import './shell/ui/tokens.css';
import { createApp } from 'vue';
import { createPinia } from 'pinia';
import App from './shell/App.vue';
import { createShellI18n } from './shell/i18n';

createApp(App).use(createPinia()).use(createShellI18n()).mount('#app');
