// The runtime's globals as a scene script sees them: bare names in the page's one shared scope. A
// script file of its own (no imports or exports), so that tools can add it beside a script; the types
// come from runtime.d.ts.

type OstrelRuntime = import('./runtime').RuntimeGlobals;

declare const log: OstrelRuntime['log'];
declare const logWarning: OstrelRuntime['logWarning'];
declare const logError: OstrelRuntime['logError'];
declare const Logger: OstrelRuntime['Logger'];
declare const ASSET_MANIFEST: OstrelRuntime['ASSET_MANIFEST'];
declare const characterRegistry: OstrelRuntime['characterRegistry'];
declare const Assets: OstrelRuntime['Assets'];
declare const Store: OstrelRuntime['Store'];
declare const delay: OstrelRuntime['delay'];
declare const invoke: OstrelRuntime['invoke'];
declare const nextFrame: OstrelRuntime['nextFrame'];
declare const appVersion: OstrelRuntime['appVersion'];
declare const ostrelVersion: OstrelRuntime['ostrelVersion'];
declare const resizeGame: OstrelRuntime['resizeGame'];
declare const Application: OstrelRuntime['Application'];
declare const SceneManager: OstrelRuntime['SceneManager'];
declare const scenes: OstrelRuntime['scenes'];
declare const Revealer: OstrelRuntime['Revealer'];
declare const AudioManager: OstrelRuntime['AudioManager'];
declare const SaveManager: OstrelRuntime['SaveManager'];
declare const InputManager: OstrelRuntime['InputManager'];
declare const DragDropManager: OstrelRuntime['DragDropManager'];
declare const ParticleEngine: OstrelRuntime['ParticleEngine'];

// The three the runtime also puts on `window`.
interface Window {
  Store: OstrelRuntime['Store'];
  scenes: OstrelRuntime['scenes'];
  ParticleEngine: OstrelRuntime['ParticleEngine'];
}
